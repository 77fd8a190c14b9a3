# -*- coding: utf-8 -*-
# The VXI modules of one controller as Ansible facts: what tavrel-cli's
# inventory (or, from a tavrel-cli without it, its list) says, unchanged.

from __future__ import annotations

DOCUMENTATION = r"""
---
module: tavrel_facts
short_description: The VXI modules of an XQV900 mainframe as facts
description:
  - Runs C(tavrel-cli --json inventory) on the controller (C(tavrel-cli --json list) when the
    tavrel-cli there has no C(inventory) command) and returns its modules as the fact C(tavrel).
  - Writes nothing; runs the same in check mode.
version_added: "0.1.0"
author:
  - Tavrel maintainers
options:
  start_dir:
    description:
      - The start folder of Tavrel on the controller (the folder with TAVREL.DAT, FIRMWARE and
        ARCHIVE); tavrel-cli runs there.
      - It must be a folder; the task fails before anything runs when it is not.
    type: path
    required: true
    aliases: [chdir]
  executable:
    description:
      - The tavrel-cli program to run.
    type: path
    default: tavrel-cli
notes:
  - Supports check mode.
  - Settings and VISA library are Tavrel's own (C(/etc/tavrel/tavrel.conf) or C(TAVREL_CONFIG)).
seealso:
  - module: tavrel_firmware
requirements:
  - tavrel-cli on the controller
"""

EXAMPLES = r"""
- name: The modules of every controller
  tavrel_facts:
    start_dir: "{{ tavrel_start_dir }}"

- name: The positions found
  ansible.builtin.debug:
    msg: "{{ tavrel.modules | map(attribute='position') | list }}"
"""

RETURN = r"""
ansible_facts:
  description: The facts.
  returned: always
  type: dict
  contains:
    tavrel:
      description: The controller's modules.
      returned: always
      type: dict
      contains:
        source:
          description: >-
            C(inventory) when the rows come from C(tavrel-cli inventory), C(list) when they come from
            C(tavrel-cli list).
          type: str
        start_dir:
          description: The start folder the modules were read in.
          type: str
        firmware_signatures:
          description: >-
            The signature policy in force on the controller (C(off), C(warn) or C(require)), which
            decides whether a module's C(image_signature) matters to a write; null when the rows come
            from C(tavrel-cli list).
          type: str
        modules:
          description:
            - One dict per module, in the lists' order, with the fields of C(tavrel-cli inventory --json)
              (see its JSON Schema), or of C(tavrel-cli list --json), with C(debug_mode) added (true
              for a module in debug mode, the upper list). A value the list shows as asterisks
              (unknown) is null.
          type: list
          elements: dict
          sample:
            - position: MF/Slot-1
              device: 1
              manufacturer: Vandelorn
              product: XQV4051
              serial: B001234
              fw_rev: "2.3"
              new_rev: "2.4"
              debug_mode: true
exit_status:
  description: tavrel-cli's exit status.
  returned: always
  type: int
messages:
  description: >-
    What tavrel-cli said, in order: why an inventory is not complete (a module another program
    holds, no answer to the checksum query, a history file that could not be read).
  returned: always
  type: list
  elements: str
cmd:
  description: The command line that ran.
  returned: always
  type: list
  elements: str
"""

import re

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.tavrel_cli import COMMON_ARGUMENTS, run

UNKNOWN = re.compile(r"^[*.]+$")


def list_rows(reply):
    """The rows of both lists of a list --json document, or None."""
    rows = []
    for key, debug_mode in (("supported", True), ("unsupported", False)):
        entries = reply.rows(key)
        if entries is None:
            return None
        for entry in entries:
            row = dict((name, None if isinstance(value, str) and UNKNOWN.match(value) else value)
                       for name, value in entry.items())
            row["debug_mode"] = debug_mode
            rows.append(row)
    return rows


def main():
    module = AnsibleModule(argument_spec=dict(**COMMON_ARGUMENTS), supports_check_mode=True)
    source = "inventory"
    reply = run(module, ["inventory"])
    if reply.rc == 2:  # a tavrel-cli that has no inventory yet
        source = "list"
        reply = run(module, ["list"])
    result = dict(changed=False, exit_status=reply.rc, cmd=reply.argv, messages=reply.messages())
    if reply.document is None:
        module.fail_json(msg=reply.no_document(), **result)
    # An inventory may end with 1 to say that something needs attention;
    # its rows are still the facts. Anything else is a run that failed.
    if reply.rc not in ((0, 1) if source == "inventory" else (0,)):
        module.fail_json(msg="; ".join(reply.messages()) or "tavrel-cli ended with exit status %d" % reply.rc,
                         **result)
    rows = reply.rows() if source == "inventory" else list_rows(reply)
    # The same key from either source: whether firmware can be written now.
    for row in rows or []:
        if "debug_mode" not in row and "mode" in row:
            row["debug_mode"] = row["mode"] == "debug"
    if rows is None:
        module.fail_json(msg="tavrel-cli's %s document holds no list of modules" % source, **result)
    policy = reply.document.get("firmware_signatures") if source == "inventory" else None
    result["ansible_facts"] = dict(tavrel=dict(source=source, start_dir=module.params["start_dir"],
                                               firmware_signatures=policy, modules=rows))
    module.exit_json(**result)


if __name__ == "__main__":
    main()
