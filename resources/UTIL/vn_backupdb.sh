#!/bin/sh
# Backup of a database on a Firebird server into a file on this computer.
# Arguments: server, database path on the server, backup file, user. The password comes in ISC_PASSWORD.
# gbak gets no standard input: where it would ask a question (the next volume of a cut-short file, a full disk) it
# fails at once instead of waiting. The backup file is readable by its owner only, also when it replaces an older one.
set -u
[ "$#" -eq 4 ] || { echo "usage: $0 server database backup-file user" >&2; exit 2; }
umask 077
gbak -b -user "$4" -role 'RDB$ADMIN' "$1:$2" "$3" </dev/null
status=$?
[ ! -e "$3" ] || chmod 600 "$3"
exit "$status"
