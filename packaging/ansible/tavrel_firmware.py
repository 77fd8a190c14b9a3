# -*- coding: utf-8 -*-
# The firmware of the VXI modules of one controller as a desired state.
# Every rule (which image, which version is newer, archive, verify, restore
# on failure, history) lives in tavrel-cli; this module only asks it, with
# --json, and hands its answer to Ansible.

from __future__ import annotations

DOCUMENTATION = r"""
---
module: tavrel_firmware
short_description: Keep the firmware of the VXI modules of an XQV900 mainframe up to date
description:
  - Runs C(tavrel-cli updates) or C(tavrel-cli update) on the controller and reports, per module,
    what was found and what was done.
  - With C(state=latest), every chosen module of the upper list (modules in debug mode) whose
    default image in the firmware folder is newer than the firmware it runs is archived, then
    loaded with that image; a module whose load fails gets its archive back at once. Modules that
    are current are not touched, so a second run changes nothing.
  - With C(state=current), nothing is written; the module only reports what an update would do.
  - Check mode runs C(tavrel-cli update --dry-run), which checks everything and writes nothing.
  - Loading answers Tavrel's confirmation question with Yes (C(--yes)).
version_added: "0.1.0"
author:
  - Tavrel maintainers
options:
  state:
    description:
      - C(latest) updates every chosen module that runs an older version than its default image.
      - C(current) reports only.
    type: str
    choices: [latest, current]
    default: latest
  modules:
    description:
      - Positions of the modules to update, as C(tavrel-cli list) shows them (C(MF/Slot-1), C(3)),
        or C(all) for every module of the upper list.
      - With C(all), a module without an image in the firmware folder is reported, not failed;
        a module named by its position that has no sound image fails the task.
    type: list
    elements: str
    default: [all]
  allow_downgrade:
    description:
      - Load the image also into a module that runs a later version than the image.
    type: bool
    default: false
  archive_dir:
    description:
      - Folder for the archives of the modules' present firmware. Default is the ARCHIVE folder
        below C(chdir).
    type: path
  image_dir:
    description:
      - Folder of the modules' default images. Default is the firmware folder of Tavrel's settings.
    type: path
  verify:
    description:
      - Read each written image back and compare it byte for byte (a module that does not read back
        as written fails and is restored from its archive).
    type: bool
    default: true
  chdir:
    description:
      - The start folder of Tavrel (the folder with TAVREL.DAT, FIRMWARE and ARCHIVE);
        tavrel-cli runs there.
    type: path
    required: true
  executable:
    description:
      - The tavrel-cli program to run.
    type: path
    default: tavrel-cli
notes:
  - Supports check mode.
  - Settings, VISA library and history file are Tavrel's own (C(/etc/tavrel/tavrel.conf) or
    C(TAVREL_CONFIG)); set C(TAVREL_CONFIG) with the task's C(environment) keyword to use another.
requirements:
  - tavrel-cli on the controller
"""

EXAMPLES = r"""
- name: Every module runs the firmware of the firmware folder
  tavrel_firmware:
    chdir: /srv/tavrel
    state: latest
    verify: true

- name: Only report what would change
  tavrel_firmware:
    chdir: /srv/tavrel
    state: current
  register: firmware

- name: Two modules, archives kept on a share
  tavrel_firmware:
    chdir: /srv/tavrel
    modules: [MF/Slot-1, Exp-1/Slot-2]
    archive_dir: /mnt/archives/{{ inventory_hostname }}
"""

RETURN = r"""
changed:
  description: Whether any module was written.
  returned: always
  type: bool
updates:
  description: Number of chosen modules that an update would write (C(state=current)).
  returned: when state is current
  type: int
modules:
  description: One row per module, as C(tavrel-cli --json) gives it.
  returned: always
  type: list
  elements: dict
  contains:
    position:
      description: Position as the lists show it.
      type: str
    product:
      description: Product name from TAVREL.DAT.
      type: str
    serial:
      description: Serial number.
      type: str
    action:
      description: >-
        What update does: update, downgrade, current, newer-installed, no-image,
        not-in-debug-mode.
      type: str
    result:
      description: complete, failed, skipped or unchanged (state latest only).
      type: str
    version_before:
      description: Firmware version before the run (state latest only).
      type: str
    version_after:
      description: Firmware version after the run (state latest only).
      type: str
    archive:
      description: The archive of the module's firmware before the load (state latest only).
      type: str
    image:
      description: The default image.
      type: str
    image_version:
      description: The image's version.
      type: str
    reason:
      description: Why a module has no image.
      type: str
result:
  description: The line tavrel-cli ended with.
  returned: when tavrel-cli gave one
  type: str
exit_status:
  description: tavrel-cli's exit status.
  returned: always
  type: int
"""

import json

from ansible.module_utils.basic import AnsibleModule


def command_line(module):
    p = module.params
    argv = [p["executable"], "--json"]
    if p["state"] == "current":
        argv.append("updates")
    else:
        argv += ["--yes", "update"]
        positions = [m for m in p["modules"] if m != "all"]
        if "all" in p["modules"] or not positions:
            argv.append("--all")
        for position in positions:
            argv += ["-m", position]
        if p["archive_dir"]:
            argv += ["--archive-dir", p["archive_dir"]]
        argv.append("--verify" if p["verify"] else "--no-verify")
        if module.check_mode:
            argv.append("--dry-run")
    if p["image_dir"]:
        argv += ["--image-dir", p["image_dir"]]
    if p["allow_downgrade"]:
        argv.append("--allow-downgrade")
    return argv


def failure_messages(rows):
    """The modules that failed, each with what tavrel-cli said of it."""
    lines = []
    for row in rows:
        if row.get("result") != "failed":
            continue
        said = [m.get("text", "") for m in row.get("messages", []) if m.get("text")]
        detail = row.get("note") or "; ".join(said) or "failed"
        lines.append("%s: %s" % (row.get("position"), detail))
    return lines


def main():
    module = AnsibleModule(
        argument_spec=dict(
            state=dict(type="str", default="latest", choices=["latest", "current"]),
            modules=dict(type="list", elements="str", default=["all"]),
            allow_downgrade=dict(type="bool", default=False),
            archive_dir=dict(type="path"),
            image_dir=dict(type="path"),
            verify=dict(type="bool", default=True),
            chdir=dict(type="path", required=True),
            executable=dict(type="path", default="tavrel-cli"),
        ),
        supports_check_mode=True,
    )
    argv = command_line(module)
    rc, out, err = module.run_command(argv, cwd=module.params["chdir"])
    try:
        report = json.loads(out)
    except ValueError:
        module.fail_json(msg="tavrel-cli gave no JSON document (exit status %d): %s"
                         % (rc, err.strip() or out.strip()), cmd=argv, rc=rc, stderr=err)

    rows = report.get("modules", [])
    changed = bool(report.get("changed", False))
    if module.check_mode:
        # A dry run writes nothing; what it would write is the change.
        changed = any(row.get("action") in ("update", "downgrade") and row.get("result") == "complete"
                      for row in rows)
    result = dict(
        changed=changed,
        modules=rows,
        exit_status=rc,
        cmd=argv,
        stderr=err,
    )
    if report.get("result"):
        result["result"] = report["result"]
    if module.params["state"] == "current":
        result["updates"] = report.get("updates", 0)
        # Exit status 1 only says that some module needs an update.
        if rc in (0, 1):
            module.exit_json(**result)
    elif rc == 0:
        module.exit_json(**result)

    failed = failure_messages(rows)
    if not failed:
        failed = [m.get("text", "") for m in report.get("messages", []) if m.get("text")]
    module.fail_json(msg="; ".join(failed) or "tavrel-cli ended with exit status %d" % rc,
                     rc=rc, **result)


if __name__ == "__main__":
    main()
