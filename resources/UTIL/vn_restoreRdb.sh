#!/bin/sh
# Restore of a backup file on this computer over an existing database on a Firebird server.
# Arguments: server, database path on the server, backup file, user, safety copy (a path on the server beside the
# database). The password comes in ISC_PASSWORD.
# gbak drops the old database before it reads the backup, so the server first backs the old one up into the safety
# copy, which stays where it is whatever happens; a failed or interrupted restore puts the old database back from it.
# gbak gets no standard input, so a question (the next volume of a cut-short file) makes it fail at once.
# Exit status: 0 restored; 1 not restored, the old database put back; 2 not restored and the old database not put
# back (the safety copy holds it); 3 the safety copy could not be made, nothing was changed; 4 interrupted, the old
# database put back.
set -u
[ "$#" -eq 5 ] || { echo "usage: $0 server database backup-file user safety-copy" >&2; exit 2; }
server=$1 database=$2 backup=$3 user=$4 safety=$5
child=
interrupted=0
# An interruption stops the running gbak; the old database is then put back like after a failure.
trap 'interrupted=1; [ -n "$child" ] && kill "$child" 2>/dev/null' TERM INT
run() {
    "$@" </dev/null &
    child=$!
    wait "$child"
    status=$?
    # wait returns early when a signal arrives; the child is then waited for again.
    while kill -0 "$child" 2>/dev/null; do wait "$child"; status=$?; done
    child=
    return "$status"
}
if ! run gbak -b -user "$user" -role 'RDB$ADMIN' -se "$server:service_mgr" "$database" "$safety"; then
    echo "Не удалось сохранить прежнюю базу перед восстановлением"
    exit 3
fi
if [ "$interrupted" -eq 0 ] && run gbak -rep -user "$user" -role 'RDB$ADMIN' "$backup" "$server:$database"; then
    exit 0
fi
trap '' TERM INT
echo "Восстановление из $backup не выполнено, прежняя база восстанавливается"
if run gbak -rep -user "$user" -role 'RDB$ADMIN' -se "$server:service_mgr" "$safety" "$database"; then
    [ "$interrupted" -eq 1 ] && exit 4
    exit 1
fi
echo "Прежняя база не восстановлена; её копия сохранена на сервере в $safety"
exit 2
