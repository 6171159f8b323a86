# Turns a manual page written in a small part of Markdown into roff (man(7)).
#   awk -v version=1.6.0 -f md2roff.awk kestrel-cli.1.md > kestrel-cli.1
# The Markdown: a first line "# name(section) -- summary"; "## HEADING"
# sections; paragraphs parted by blank lines; a definition ("TERM" on one
# line, then ": text" and indented lines); ``` fenced examples; `code` in
# bold and *word* in italics.

# Roff's special characters; a minus is written as one, for copying.
function escaped(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    return text
}

# `code` in bold, *word* in italics; nothing inside code is formatted.
function inline(text,    parts, n, i, out, plain) {
    n = split(text, parts, "`")
    out = ""
    for (i = 1; i <= n; i++) {
        if (i % 2 == 0) {
            out = out "\\fB" escaped(parts[i]) "\\fR"
            continue
        }
        plain = escaped(parts[i])
        while (match(plain, /\*[^* ][^*]*\*/))
            plain = substr(plain, 1, RSTART - 1) "\\fI" substr(plain, RSTART + 1, RLENGTH - 2) "\\fR" \
                    substr(plain, RSTART + RLENGTH)
        out = out plain
    }
    return out
}

# A line roff would take for a request starts with a zero-width character.
function line(text) {
    if (text ~ /^[.']/) text = "\\&" text
    print text
}

function flush(    i, start) {
    if (count == 0) return
    start = 1
    if (count > 1 && block[2] ~ /^: /) {
        print ".TP"
        line(inline(block[1]))
        sub(/^: /, "", block[2])
        start = 2
    } else {
        print ".PP"
    }
    for (i = start; i <= count; i++) {
        sub(/^ +/, "", block[i])
        line(inline(block[i]))
    }
    count = 0
}

BEGIN { count = 0; fenced = 0 }

NR == 1 {
    if (!match($0, /^# [^ ]+\([0-9]\) -- /)) {
        print FILENAME ": the first line must be \"# name(section) -- summary\"" > "/dev/stderr"
        exit 1
    }
    name = substr($0, 3, index($0, "(") - 3)
    section = substr($0, index($0, "(") + 1, 1)
    print ".TH \"" toupper(name) "\" \"" section "\" \"\" \"Kestrel " version "\" \"User Commands\""
    print ".ad l"
    print ".nh"
    print ".SH NAME"
    line(escaped(name) " \\- " inline(substr($0, RLENGTH + 1)))
    next
}

fenced && /^```/ { print ".fi"; print ".RE"; fenced = 0; next }
fenced { line(escaped($0)); next }
/^```/ { flush(); print ".PP"; print ".RS 4"; print ".nf"; fenced = 1; next }
/^## / { flush(); print ".SH " substr($0, 4); next }
/^[ \t]*$/ { flush(); next }
{ block[++count] = $0 }
END { flush() }
