# Shared by the command-line tests: a private temporary folder and the pass/fail tally.
#   . tally.sh; ok; bad "what went wrong"; finish
tmp=$(mktemp -d -t hexbloom-cli.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
passed=0
failed=0
ok() { passed=$((passed + 1)); }
bad() {
    failed=$((failed + 1))
    echo "FAILED $*"
}
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
