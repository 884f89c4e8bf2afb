#!/bin/sh
# Restore of a backup file on this computer over an existing database on a Firebird server.
# Arguments: server, database path on the server, backup file, user, safety copy (a file on this computer). The
# password comes in ISC_PASSWORD.
# The program runs this only after the backup has been restored into a new database beside the old one, so the file
# is whole and the server lets the user create the database again. gbak drops the old database before it reads the
# backup, so the old one is first backed up into the safety copy, readable by its owner only, which stays where it is
# whatever happens; a failed or interrupted restore puts the old database back from it.
# gbak gets no standard input, so a question (the next volume of a cut-short file) makes it fail at once.
# Exit status: 0 restored; 1 not restored, the old database put back; 2 not restored and the old database not put
# back (the safety copy holds it); 3 the safety copy could not be made, nothing was changed; 4 interrupted, the old
# database put back.
set -u
[ "$#" -eq 5 ] || { echo "usage: $0 server database backup-file user safety-copy" >&2; exit 2; }
server=$1 database=$2 backup=$3 user=$4 safety=$5
child=
interrupted=0
umask 077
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
if ! run gbak -b -user "$user" -role 'RDB$ADMIN' "$server:$database" "$safety" || [ "$interrupted" -eq 1 ]; then
    rm -f "$safety"
    echo "Не удалось сохранить прежнюю базу перед восстановлением"
    exit 3
fi
chmod 600 "$safety"
if run gbak -rep -user "$user" -role 'RDB$ADMIN' "$backup" "$server:$database" && [ "$interrupted" -eq 0 ]; then
    exit 0
fi
trap '' TERM INT
echo "Восстановление из $backup не выполнено, прежняя база восстанавливается"
if run gbak -rep -user "$user" -role 'RDB$ADMIN' "$safety" "$server:$database"; then
    [ "$interrupted" -eq 1 ] && exit 4
    exit 1
fi
echo "Прежняя база не восстановлена; её копия сохранена в $safety"
exit 2
