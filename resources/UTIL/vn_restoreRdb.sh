#!/bin/sh
# Restore of a backup file on this computer over an existing database on a Firebird server.
# Arguments: server, database path on the server, backup file, user. The password comes in ISC_PASSWORD.
# gbak drops the old database before it reads the backup, so the old one is first saved beside the backup file and
# put back when the restore fails.
set -u
[ "$#" -eq 4 ] || { echo "usage: $0 server database backup-file user" >&2; exit 2; }
safety=$(mktemp "${TMPDIR:-/tmp}/vn_before_restore_XXXXXX.fbk") || exit 1
if ! gbak -b -user "$4" "$1:$2" "$safety"; then
    rm -f "$safety"
    echo "Не удалось сохранить прежнюю базу перед восстановлением"
    exit 1
fi
if gbak -rep -user "$4" "$3" "$1:$2"; then
    rm -f "$safety"
    exit 0
fi
echo "Восстановление из $3 не выполнено, прежняя база восстанавливается"
if gbak -rep -user "$4" "$safety" "$1:$2"; then
    rm -f "$safety"
    exit 1
fi
echo "Прежняя база не восстановлена; её копия сохранена в $safety"
exit 2
