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
  - Check mode runs C(tavrel-cli update --dry-run), which checks everything and writes nothing;
    C(changed) then says whether a run would write a module.
  - Diff mode (C(--diff)) shows, per module that is or would be written, the version it ran
    before and the version it runs after.
  - The task fails when a module failed, could not be asked (held by another program) or was named
    but has no sound image; C(changed) is still true when some module was written.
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
      - Positions of the modules, as C(tavrel-cli list) shows them (C(MF/Slot-1), C(Exp-1/Slot-2),
        C(3) on a system of one frame), or C(all) alone for every module.
      - C(all) together with positions is an error.
      - With C(all), a module without an image in the firmware folder is reported, not failed;
        a module named by its position that has no sound image fails the task.
      - With C(state=current), only the rows of these modules are returned and counted; a position
        that names no module fails the task.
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
        below C(start_dir).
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
  start_dir:
    description:
      - The start folder of Tavrel on the controller (the folder with TAVREL.DAT, FIRMWARE and
        ARCHIVE); tavrel-cli runs there.
      - It must be a folder; the task fails before anything runs when it is not.
      - Set it per controller in the inventory (for example as C(tavrel_start_dir)).
    type: path
    required: true
    aliases: [chdir]
  executable:
    description:
      - The tavrel-cli program to run.
    type: path
    default: tavrel-cli
notes:
  - Supports check mode and diff mode.
  - Settings, VISA library and history file are Tavrel's own (C(/etc/tavrel/tavrel.conf) or
    C(TAVREL_CONFIG)); set C(TAVREL_CONFIG) with the task's C(environment) keyword to use another.
  - M(tavrel_facts) returns the modules of the controller as facts.
seealso:
  - module: tavrel_facts
requirements:
  - tavrel-cli on the controller
"""

EXAMPLES = r"""
- name: Every module runs the firmware of the firmware folder
  tavrel_firmware:
    start_dir: "{{ tavrel_start_dir }}"
    state: latest
    verify: true
  register: firmware

- name: Only report what would change for two modules
  tavrel_firmware:
    start_dir: /srv/tavrel
    state: current
    modules: [MF/Slot-1, Exp-1/Slot-2]

- name: Archives kept on a share
  tavrel_firmware:
    start_dir: /srv/tavrel
    archive_dir: /mnt/archives/{{ inventory_hostname }}
"""

RETURN = r"""
changed:
  description:
    - Whether a module was written (also when the task failed); in check mode, whether one would be.
  returned: always
  type: bool
updates:
  description: Number of chosen modules that an update would write.
  returned: when state is current
  type: int
  sample: 2
modules:
  description: One row per module, as C(tavrel-cli --json) gives it.
  returned: always
  type: list
  elements: dict
  contains:
    position:
      description: Position as the lists show it.
      type: str
      sample: MF/Slot-1
    device:
      description: Device index of the module in the lists.
      type: int
    product:
      description: Product name from TAVREL.DAT; null when the module has none.
      type: str
    serial:
      description: Serial number; null when the module gave none.
      type: str
    version:
      description: Firmware version the module ran when it was found; null when unknown.
      type: str
    action:
      description: >-
        What update does: C(update), C(downgrade), C(current), C(newer-installed), C(no-image),
        C(not-in-debug-mode).
      type: str
    result:
      description: >-
        C(complete), C(failed), C(skipped) or C(unchanged) (state latest only).
      type: str
    note:
      description: What tavrel-cli said beside the result (state latest only).
      type: str
    version_before:
      description: Firmware version before the run (state latest only).
      type: str
    version_after:
      description: Firmware version after the run; null after a write that failed (state latest only).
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
    image_model:
      description: The model code in the image's header.
      type: int
    reason:
      description: Why a module has no image.
      type: str
    code:
      description: The code of the message a load of the image would end with.
      type: int
    messages:
      description: The messages tavrel-cli showed about the module (state latest only).
      type: list
      elements: dict
written:
  description: >-
    One line per module that update worked on (archived, then loaded, whether or not that
    completed), C(POSITION: BEFORE -> AFTER, RESULT); in check mode, the modules that would be.
  returned: when state is latest
  type: list
  elements: str
  sample: ["MF/Slot-1: 2.3 -> 2.4, complete"]
failed_modules:
  description: Positions of the modules that failed or could not be asked.
  returned: when state is latest
  type: list
  elements: str
history_file:
  description: The history file on the controller that recorded the run (to fetch it).
  returned: when state is latest, outside check mode, and tavrel-cli named it
  type: str
result:
  description: The line tavrel-cli ended with.
  returned: when tavrel-cli gave one
  type: str
exit_status:
  description: tavrel-cli's exit status.
  returned: always
  type: int
cmd:
  description: The command line that ran.
  returned: always
  type: list
  elements: str
stderr:
  description: What tavrel-cli wrote on stderr.
  returned: always
  type: str
"""

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.tavrel_cli import COMMON_ARGUMENTS, history_file, run

WRITES = ("update", "downgrade")


def chosen_positions(module):
    """The positions asked for, or None for all."""
    asked = module.params["modules"]
    if not asked:
        module.fail_json(msg="modules: name positions, or all", changed=False)
    if "all" in asked:
        if len(asked) > 1:
            module.fail_json(msg="modules: all already names every module; give either all or positions, "
                                 "not both (%s)" % ", ".join(asked), changed=False)
        return None
    return asked


def update_arguments(module, positions):
    p = module.params
    argv = ["--yes", "update"]
    if positions is None:
        argv.append("--all")
    for position in positions or []:
        argv += ["-m", position]
    if p["archive_dir"]:
        argv += ["--archive-dir", p["archive_dir"]]
    argv.append("--verify" if p["verify"] else "--no-verify")
    if module.check_mode:
        argv.append("--dry-run")
    return argv + choice_arguments(module)


def choice_arguments(module):
    p = module.params
    argv = []
    if p["image_dir"]:
        argv += ["--image-dir", p["image_dir"]]
    if p["allow_downgrade"]:
        argv.append("--allow-downgrade")
    return argv


def text(value):
    return value if isinstance(value, str) and value else "?"


def written_rows(rows, check_mode):
    """The rows of modules the run wrote (in check mode: would write)."""
    if check_mode:
        return [r for r in rows if r.get("action") in WRITES and r.get("result") == "complete"]
    return [r for r in rows if r.get("action") in WRITES and r.get("result") in ("complete", "failed")]


def written_line(row, check_mode):
    after = row.get("image_version") if check_mode else row.get("version_after")
    return "%s: %s -> %s, %s" % (row.get("position"), text(row.get("version_before")), text(after),
                                 "would be written" if check_mode else row.get("result"))


def version_diff(rows, check_mode):
    """Each written module's version before and after, as Ansible shows a diff."""
    before, after = [], []
    for row in written_rows(rows, check_mode):
        position = row.get("position")
        before.append("%s: %s\n" % (position, text(row.get("version_before"))))
        if check_mode:
            after.append("%s: %s\n" % (position, text(row.get("image_version"))))
        elif row.get("result") == "failed":
            after.append("%s: unknown (%s)\n" % (position, row.get("note") or "failed"))
        else:
            after.append("%s: %s\n" % (position, text(row.get("version_after"))))
    return dict(before="".join(before), after="".join(after),
                before_header="firmware before", after_header="firmware after")


def failure_lines(rows):
    """The modules that failed, each with what tavrel-cli said of it."""
    lines = []
    for row in rows:
        if row.get("result") != "failed":
            continue
        said = [m.get("text") for m in row.get("messages") or [] if isinstance(m, dict) and m.get("text")]
        detail = row.get("note") or "; ".join(said) or "failed"
        lines.append("%s: %s" % (row.get("position"), detail))
    return lines


def unasked_lines(reply, positions):
    """A line for each chosen module that could not be asked."""
    return ["%s: could not be asked: %s" % (position, said) for position, said in reply.unasked()
            if positions is None or position in positions]


def unasked_rows(reply, rows, positions):
    """A failed row for each chosen module that could not be asked and has
    no row of its own."""
    have = set(r.get("position") for r in rows)
    return [dict(position=position, action=None, result="failed", note="could not be asked: " + said)
            for position, said in reply.unasked()
            if position not in have and (positions is None or position in positions)]


def report_current(module):
    positions = chosen_positions(module)
    reply = run(module, ["updates"] + choice_arguments(module))
    result = dict(changed=False, exit_status=reply.rc, cmd=reply.argv, stderr=reply.err, modules=[])
    rows = reply.rows()
    if rows is None:
        module.fail_json(msg=reply.no_document() if reply.document is None
                         else "tavrel-cli's document holds no list of modules", **result)
    # Exit status 1 only says that some module needs an update.
    if reply.rc not in (0, 1):
        module.fail_json(msg="; ".join(reply.messages()) or "tavrel-cli ended with exit status %d" % reply.rc,
                         **result)
    locked = unasked_lines(reply, positions)
    if locked:
        result["modules"] = rows
        module.fail_json(msg="; ".join(locked), **result)
    if positions is not None:
        by_position = dict((r.get("position"), r) for r in rows)
        unknown = [p for p in positions if p not in by_position]
        if unknown:
            module.fail_json(msg="no module at %s (the modules: %s)"
                             % (", ".join(unknown), ", ".join(str(r.get("position")) for r in rows)), **result)
        rows = [by_position[p] for p in positions]
    result["modules"] = rows
    result["updates"] = sum(1 for r in rows if r.get("action") in WRITES)
    module.exit_json(**result)


def update(module):
    positions = chosen_positions(module)
    reply = run(module, update_arguments(module, positions))
    check_mode = module.check_mode
    result = dict(changed=False, exit_status=reply.rc, cmd=reply.argv, stderr=reply.err, modules=[],
                  written=[], failed_modules=[])
    rows = reply.rows()
    if rows is None:
        # The run may have written modules before it ended without a
        # report: never say nothing changed then.
        result["changed"] = not check_mode
        why = reply.no_document() if reply.document is None else "tavrel-cli's document holds no list of modules"
        if not check_mode:
            why += "; modules may have been written: see the history (tavrel-cli history)"
        module.fail_json(msg=why, **result)

    rows = rows + unasked_rows(reply, rows, positions)
    written = written_rows(rows, check_mode)
    result["modules"] = rows
    result["written"] = [written_line(r, check_mode) for r in written]
    result["changed"] = bool(written) or (not check_mode and reply.document.get("changed") is True)
    failed = failure_lines(rows)
    result["failed_modules"] = [r.get("position") for r in rows if r.get("result") == "failed"]
    if isinstance(reply.document.get("result"), str):
        result["result"] = reply.document["result"]
    if module._diff:
        result["diff"] = version_diff(rows, check_mode)
    if not check_mode:
        path = history_file(module)
        if path:
            result["history_file"] = path

    if reply.rc == 0 and not failed:
        module.exit_json(**result)
    messages = failed or reply.messages()
    module.fail_json(msg="; ".join(messages) or "tavrel-cli ended with exit status %d" % reply.rc, **result)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            state=dict(type="str", default="latest", choices=["latest", "current"]),
            modules=dict(type="list", elements="str", default=["all"]),
            allow_downgrade=dict(type="bool", default=False),
            archive_dir=dict(type="path"),
            image_dir=dict(type="path"),
            verify=dict(type="bool", default=True),
            **COMMON_ARGUMENTS
        ),
        supports_check_mode=True,
    )
    if module.params["state"] == "current":
        report_current(module)
    else:
        update(module)


if __name__ == "__main__":
    main()
