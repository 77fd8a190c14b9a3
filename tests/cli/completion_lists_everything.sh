#!/usr/bin/env bash
# The bash completions offer every option that the programs' help names
# (each command's, and after a command the options of every command) and
# every fault kind of tavrel-sim.
# Usage: completion_lists_everything.sh COMPLETION_DIR TAVREL_CLI TAVREL_SIM
set -uo pipefail
COMPLETIONS=$1 CLI=$2 SIM=$3
failed=0

# The candidates the completion file offers for the words given (the last
# one being typed).
complete_line() {
  local file=$1
  shift
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$0"
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    func=$(complete -p "$(basename "$1")" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    "$func" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' "$file" "$@" | sort -u
}
option_names() { grep -oP '(?<![\w/.+-])--?[A-Za-z][A-Za-z0-9-]*' | sort -u; }
same() {
  local what=$1 expected=$2 got=$3
  if [ "$expected" != "$got" ]; then
    echo "FAIL  $what"
    diff <(echo "$expected") <(echo "$got") | sed -n 's/^</  not offered:/p; s/^>/  offered, not in --help:/p'
    failed=1
  fi
}

# --help-all is the program's, not a command's.
same "tavrel-cli options" "$("$CLI" --help | option_names)" \
  "$(complete_line "$COMPLETIONS/tavrel-cli" tavrel-cli -)"
for command in $("$CLI" --help | sed -n '/^Subcommands:/,$s/^  \([a-z-]*\) .*/\1/p'); do
  same "tavrel-cli $command options" "$("$CLI" "$command" --help | option_names | grep -vx -- --help-all)" \
    "$(complete_line "$COMPLETIONS/tavrel-cli" tavrel-cli "$command" -)"
done

same "tavrel-sim fault options" "$("$SIM" fault --help | option_names)" \
  "$(complete_line "$COMPLETIONS/tavrel-sim" tavrel-sim fault -)"
kinds=$("$SIM" fault --help | sed -n 's/^  kind TEXT REQUIRED *//p' | tr '|' '\n' |
  sed 's/^ *//; s/ .*//' | sort -u)
same "tavrel-sim fault kinds" "$kinds" \
  "$(complete_line "$COMPLETIONS/tavrel-sim" tavrel-sim fault /tmp MF/Slot-1 "")"

[ "$failed" -eq 0 ] && echo "ok    the completions offer every option and fault kind"
exit "$failed"
