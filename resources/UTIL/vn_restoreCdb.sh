#!/bin/sh
# Restore of a backup file on this computer as a new database on a Firebird server.
# Arguments: server, database path on the server, backup file, user. The password comes in ISC_PASSWORD.
# gbak gets no standard input, so a question (the next volume of a cut-short file) makes it fail at once.
set -eu
[ "$#" -eq 4 ] || { echo "usage: $0 server database backup-file user" >&2; exit 2; }
exec gbak -c -user "$4" -role 'RDB$ADMIN' "$3" "$1:$2" </dev/null
