# -*- coding: utf-8 -*-
# What the tavrel_* Ansible modules share: the options that say where and
# how tavrel-cli runs, running it with --json, and taking its reply apart
# without trusting its shape. Every rule about modules and firmware lives in
# tavrel-cli; nothing here decides one.

from __future__ import annotations

import json
import os

# The options every tavrel_* module takes (see their DOCUMENTATION).
COMMON_ARGUMENTS = dict(
    start_dir=dict(type="path", required=True, aliases=["chdir"]),
    executable=dict(type="path", default="tavrel-cli"),
)


def start_dir(module):
    """The start folder, which must be there: a folder that is not would
    leave tavrel-cli to run wherever Ansible happens to be."""
    folder = module.params["start_dir"]
    if not os.path.isdir(folder):
        module.fail_json(msg="start_dir %s is not a folder on %s: name the folder with TAVREL.DAT, "
                             "FIRMWARE and ARCHIVE (the inventory's tavrel_start_dir)"
                             % (folder, os.uname()[1]), changed=False)
    return folder


# The message of a module that another program holds locked.
LOCKED = 181


class Reply(object):
    """One run of tavrel-cli --json: its exit status, its document (None
    when it gave none that is a JSON object), stderr and the command line."""

    def __init__(self, argv, rc, out, err):
        self.argv = argv
        self.rc = rc
        self.err = err
        self.out = out
        try:
            document = json.loads(out)
        except ValueError:
            document = None
        self.document = document if isinstance(document, dict) else None

    def rows(self, key="modules"):
        """The document's list of objects under key, or None when it holds
        something else."""
        if self.document is None:
            return None
        rows = self.document.get(key, [])
        if not isinstance(rows, list) or not all(isinstance(r, dict) for r in rows):
            return None
        return rows

    def messages(self):
        """The texts of the document's messages, those it could give."""
        said = self.document.get("messages", []) if self.document is not None else []
        if not isinstance(said, list):
            return []
        return [m["text"] for m in said if isinstance(m, dict) and isinstance(m.get("text"), str) and m["text"]]

    def unasked(self):
        """Positions of modules that could not be asked because another
        program holds them (message 181), each with what was said."""
        found = []
        said = self.document.get("messages", []) if self.document is not None else []
        for m in said if isinstance(said, list) else []:
            if not isinstance(m, dict) or m.get("code") != LOCKED:
                continue
            position = m.get("module") or str(m.get("detail") or "").split("\n")[0].strip()
            if position and position not in [p for p, _ in found]:
                found.append((position, "%s [%d]" % (m.get("text") or "in use by another program", LOCKED)))
        return found

    def no_document(self):
        """Why there is no document, for a failure message."""
        detail = (self.err or "").strip() or (self.out or "").strip()[:500]
        return "tavrel-cli gave no JSON object (exit status %d)%s" % (self.rc, ": " + detail if detail else "")


def run(module, arguments):
    """Runs the executable with --json and the arguments in the start folder."""
    argv = [module.params["executable"], "--json"] + list(arguments)
    rc, out, err = module.run_command(argv, cwd=start_dir(module))
    return Reply(argv, rc, out, err)


def history_file(module):
    """The history file tavrel-cli writes with these settings, or None."""
    reply = run(module, ["history", "--limit", "1"])
    path = reply.document.get("history_file") if reply.document is not None else None
    return path if isinstance(path, str) and path else None
