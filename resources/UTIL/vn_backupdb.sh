#!/bin/sh
# Backup of a database on a Firebird server into a file on this computer.
# Arguments: server, database path on the server, backup file, user. The password comes in ISC_PASSWORD.
set -eu
[ "$#" -eq 4 ] || { echo "usage: $0 server database backup-file user" >&2; exit 2; }
exec gbak -b -user "$4" "$1:$2" "$3"
