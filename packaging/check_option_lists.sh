#!/usr/bin/env bash
# Checks that the manual pages and the shell completions name every long
# option the programs' --help lists, and no other, with the same values for
# an option that takes one of a few words (--data hex|dec|bin), and that a
# completion call completes options, values and calculator programs.
#   check_option_lists.sh KESTREL_CLI PACKAGING_DIR [KESTREL]
set -euo pipefail
cli=$1 dir=$2 window=${3:-}
completion=$(realpath "$dir/completion/kestrel")
zsh_completion=$dir/completion/_kestrel
failed=0

long_options() { grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u; }

# compare WHAT EXPECTED ACTUAL: both lists of words, one a line.
compare() {
    local missing extra
    missing=$(comm -23 <(echo "$2") <(echo "$3") | tr '\n' ' ')
    extra=$(comm -13 <(echo "$2") <(echo "$3") | tr '\n' ' ')
    if [ -n "$missing$extra" ]; then
        echo "$1: missing: ${missing:-none}; not in --help: ${extra:-none}"
        failed=1
    fi
}

cli_help=$("$cli" --help)
cli_options=$(long_options <<<"$cli_help")
compare "man/kestrel-cli.1.md" "$cli_options" "$(long_options <"$dir/man/kestrel-cli.1.md")"
compare "completion (kestrel-cli)" "$cli_options" \
    "$(sed -n '/^_kestrel_cli_options=/,/"$/p' "$completion" | long_options)"
compare "zsh completion (kestrel-cli)" "$cli_options" "$(sed -n '/^_arguments -s -S/,$p' "$zsh_completion" | long_options)"

# --data hex|dec|bin: the same words in the manual page and the completion.
while read -r option words; do
    grep -qF -- "\`$option\` \`${words//|/\`|\`}\`" "$dir/man/kestrel-cli.1.md" ||
        { echo "man/kestrel-cli.1.md: $option does not list $words"; failed=1; }
    grep -qF -- "$option) words=\"${words//|/ }\"" "$completion" ||
        { echo "completion: $option does not offer $words"; failed=1; }
    grep -qE -- "'$option=\[[^]]*\]:[^:]*:\(${words//|/ }\)'" "$zsh_completion" ||
        { echo "zsh completion: $option does not offer $words"; failed=1; }
done < <(grep -oE -- '--[a-z0-9-]+ [a-z0-9]+(\|[a-z0-9]+)+' <<<"$cli_help")

if [ -n "$window" ]; then
    window_options=$(QT_QPA_PLATFORM=offscreen "$window" --help 2>/dev/null | long_options)
    compare "man/kestrel.1.md" "$window_options" "$(long_options <"$dir/man/kestrel.1.md")"
    compare "completion (kestrel)" "$window_options" \
        "$(grep '^_kestrel_window_options=' "$completion" | long_options)"
    compare "zsh completion (kestrel)" "$window_options" \
        "$(sed -n '/service == kestrel/,/^fi/p' "$zsh_completion" | long_options)"
fi

# Completion calls: COMP_WORDS as bash would give them, the last one under way.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
touch game.8xp PROG.83P old.82p notes.txt
mkdir sub
source "$completion"
expect() {
    local wanted=$1
    shift
    COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=()
    _kestrel_complete "$1"
    local got
    got=$(for word in "${COMPREPLY[@]}"; do echo "$word"; done | sort | tr '\n' ' ')
    [ "$got" = "$wanted" ] || { echo "completing '$*': got '$got', expected '$wanted'"; failed=1; }
}
expect "--data --data-dir " kestrel-cli --da
expect "bin dec hex " kestrel-cli --data ""
expect "squish " kestrel-cli --equates83 = s
expect "--equates83=none " kestrel-cli --equates83=n
expect "PROG.83P game.8xp old.82p sub " kestrel-cli --trace ""
expect "game.8xp " kestrel-cli -- g
expect "sub " kestrel-cli --data-dir ""
expect "notes.txt " kestrel-cli --symbols n
expect "" kestrel-cli --org ""
expect "--help --help-all " kestrel --he

[ "$failed" -eq 0 ] && echo "the manual pages and the completion agree with --help"
exit "$failed"
