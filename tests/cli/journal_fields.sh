#!/usr/bin/env bash
# A write of tavrel-cli reaches the system journal with its fields: a load
# on a demo mainframe, then journalctl by the kinds' message ids and the
# write's id from the history. Runs against a journald of its own in a
# private mount namespace (unshare) when it can, else against the system's
# journal; skipped (77) when neither is there.
# Usage: journal_fields.sh TAVREL_CLI TAVREL_SIM VXISIM_LIBRARY
set -uo pipefail
CLI=$(realpath "$1") SIM=$(realpath "$2") LIB=$(realpath "$3")
STARTED=2935bc14c3de44caa75870742cf18a39
ENDED=37dbf168f4df4512aeb198e4465cdc2e
JOURNALD=/lib/systemd/systemd-journald

if [ "${JOURNAL_FIELDS_INSIDE:-}" != 1 ]; then
  if [ -x "$JOURNALD" ] && unshare -rm true 2>/dev/null; then
    exec unshare -rm --propagation private env JOURNAL_FIELDS_INSIDE=1 "$0" "$@"
  fi
  [ -S /run/systemd/journal/socket ] || { echo "SKIP: no journal here, and no namespace to run one in"; exit 77; }
else
  # A journal of this test alone: /run (and the persistent folder) hidden
  # behind empty ones, so nothing reaches the machine's own journal.
  mount -t tmpfs tmpfs /run || { echo "SKIP: no private /run in the namespace"; exit 77; }
  if [ -d /var/log/journal ]; then
    mount -t tmpfs tmpfs /var/log/journal || { echo "SKIP: no private journal folder in the namespace"; exit 77; }
  fi
  mkdir -p /run/systemd/journal
  "$JOURNALD" 2>/dev/null &
  journald=$!
  trap 'kill "$journald" 2>/dev/null' EXIT
  for _ in $(seq 200); do [ -S /run/systemd/journal/socket ] && break; sleep 0.1; done
  [ -S /run/systemd/journal/socket ] || { echo "SKIP: journald did not start in the namespace"; exit 77; }
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"; [ -z "${journald:-}" ] || kill "$journald" 2>/dev/null' EXIT
"$SIM" init "$WORK/demo" --demo >/dev/null || exit 1
echo "history_file = $WORK/history.jsonl" >> "$WORK/demo/tavrel.conf"
mkdir -m 700 "$WORK/run"
export TAVREL_SIM_DIR=$WORK/demo TAVREL_CONFIG=$WORK/demo/tavrel.conf TAVREL_VISA_LIBRARY=$LIB XDG_RUNTIME_DIR=$WORK/run
(cd "$WORK/demo" && "$CLI" --yes --quiet load -m MF/Slot-1 -f FIRMWARE/XQV4051.LOD) || { echo "FAIL: the load"; exit 1; }

write_id=$(python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).readline())["write_id"])' "$WORK/history.jsonl")
# journald has the entries once they were sent; ask until both are there.
for _ in $(seq 200); do
  journalctl --no-pager -o json TAVREL_WRITE_ID="$write_id" > "$WORK/entries" 2>/dev/null
  [ "$(wc -l < "$WORK/entries")" -ge 2 ] && break
  sleep 0.1
done

python3 - "$WORK/entries" "$WORK/demo" "$STARTED" "$ENDED" <<'PY'
import hashlib, json, sys
entries = [json.loads(line) for line in open(sys.argv[1])]
demo, started, ended = sys.argv[2:]
by_id = {e.get("MESSAGE_ID"): e for e in entries}
assert sorted(by_id) == sorted([started, ended]), [e.get("MESSAGE_ID") for e in entries]
image = demo + "/FIRMWARE/XQV4051.LOD"
digest = hashlib.sha256(open(image, "rb").read()).hexdigest()
common = {"TAVREL_COMMAND": "load", "TAVREL_POSITION": "MF/Slot-1", "TAVREL_SERIAL": "B001234",
          "TAVREL_PRODUCT": "XQV4051", "TAVREL_VERSION_BEFORE": "2.3", "TAVREL_FILE": image,
          "TAVREL_FILE_SHA256": digest, "SYSLOG_IDENTIFIER": "tavrel-cli"}
for kind, fields in ((started, {"TAVREL_RESULT": "writing", "PRIORITY": "5"}),
                     (ended, {"TAVREL_RESULT": "complete", "TAVREL_VERSION_AFTER": "2.4", "PRIORITY": "5"})):
    entry = by_id[kind]
    for name, value in dict(common, **fields).items():
        assert entry.get(name) == value, (kind, name, entry.get(name), value)
assert "TAVREL_KEPT" in by_id[started] and "TAVREL_KEPT" not in by_id[ended]
assert by_id[ended]["MESSAGE"].startswith("MF/Slot-1: load of XQV4051 (serial B001234) ended: complete"), by_id[ended]["MESSAGE"]
PY
[ $? -eq 0 ] || { echo "FAIL: the journal's entries"; cat "$WORK/entries"; exit 1; }
echo "PASS: journal fields"
