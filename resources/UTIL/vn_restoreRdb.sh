#!/bin/sh
# Restore of a backup file on this computer over an existing database on a Firebird server.
# Arguments: server, database path on the server, backup file, user, safety copy (a file on this computer). The
# password comes in ISC_PASSWORD.
# The program runs this only after the backup has been restored into a new database beside the old one, so the file
# is whole and the server lets the user create the database again. gbak drops the old database before it reads the
# backup, so the old one is first backed up into the safety copy, readable by its owner only, which stays where it is
# whatever happens; a failed or interrupted restore puts the old database back from it.
# The program has stopped the database for everyone but administrators. Right before each gbak that replaces the
# database, every attachment is cut off (a full shutdown, administrators' too) and the database opened again for
# administrators only: one who signs in between makes gbak fail before it has dropped anything, and the step is then
# tried again. (A single-user shutdown would not do: the server changes no mode of a database whose one attachment
# somebody else holds.) The server may also hold the attachment of an interrupted gbak for a moment, so putting the
# old database back is tried again for a while before it is given up.
# gbak gets no standard input, so a question (the next volume of a cut-short file) makes it fail at once.
# Exit status: 0 restored; 1 not restored, the old database put back; 2 not restored and the old database not put
# back (the safety copy holds it); 3 the safety copy could not be made, nothing was changed; 4 interrupted, the old
# database put back; 5 not restored, another attachment held the database all along and it was never touched.
set -u
[ "$#" -eq 5 ] || { echo "usage: $0 server database backup-file user safety-copy" >&2; exit 2; }
server=$1 database=$2 backup=$3 user=$4 safety=$5
tries=30 # putting the old database back waits a second before each further try
child=
interrupted=0
umask 077
output=$(mktemp) || exit 3
trap 'rm -f "$output"' EXIT
# An interruption stops the running gbak; the old database is then put back like after a failure.
trap 'interrupted=1; [ -n "$child" ] && kill "$child" 2>/dev/null' TERM INT
# The tool's output is kept for a look at why it failed and shown as it comes.
run() {
    "$@" </dev/null >"$output" 2>&1 &
    child=$!
    tail -n +1 -s 0.1 -f --pid="$child" "$output" &
    shown=$!
    wait "$child"
    status=$?
    # wait returns early when a signal arrives; the child is then waited for again.
    while kill -0 "$child" 2>/dev/null; do wait "$child"; status=$?; done
    wait "$shown"
    child=
    return "$status"
}
# Cuts off every attachment and leaves the database stopped for everyone but administrators. A database that is not
# there (dropped by an interrupted gbak) has nobody to cut off.
hold() {
    gfix -shut full -force 0 -user "$user" -role 'RDB$ADMIN' "$server:$database" </dev/null >/dev/null 2>&1
    gfix -online multi -user "$user" -role 'RDB$ADMIN' "$server:$database" </dev/null >/dev/null 2>&1
    return 0
}
# Whether gbak -rep was refused the database because another attachment had it ("could not drop database (database
# might be in use)"; "object DATABASE is in use ... failed to create database"): it then dropped nothing.
refused() {
    grep -qi 'in use' "$output" && grep -qi -e 'could not drop database' -e 'failed to create database' "$output"
}
if ! run gbak -b -user "$user" -role 'RDB$ADMIN' "$server:$database" "$safety" || [ "$interrupted" -eq 1 ]; then
    rm -f "$safety"
    echo "Не удалось сохранить прежнюю базу перед восстановлением"
    exit 3
fi
chmod 600 "$safety"
echo "Прежняя база сохранена, выполняется замена"
try=1
while :; do
    hold
    if run gbak -rep -user "$user" -role 'RDB$ADMIN' "$backup" "$server:$database" && [ "$interrupted" -eq 0 ]; then
        exit 0
    fi
    # Refused by another attachment before gbak dropped anything: the old database is still there as it was.
    if [ "$interrupted" -eq 0 ] && refused; then
        if [ "$try" -ge "$tries" ]; then
            echo "База данных занята другим подключением, замена не выполнена; прежняя база не изменена"
            exit 5
        fi
        try=$((try + 1))
        sleep 0.2
        continue
    fi
    break
done
trap '' TERM INT
echo "Восстановление из $backup не выполнено, прежняя база восстанавливается"
try=1
while :; do
    hold
    if run gbak -rep -user "$user" -role 'RDB$ADMIN' "$safety" "$server:$database"; then
        [ "$interrupted" -eq 1 ] && exit 4
        exit 1
    fi
    [ "$try" -ge "$tries" ] && break
    try=$((try + 1))
    sleep 1
done
echo "Прежняя база не восстановлена; её копия сохранена в $safety"
exit 2
