#!/usr/bin/env bash
# Builds a throw-away embedded database from db/server/*.sql and db/demo/*.sql (in name order, stopping at the
# first error), then signs in as the demo users to prove that grants and server-side rules hold.
# Usage: db/check-schema.sh        (needs isql-fb; no server, the embedded engine opens the file)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
db="$work/check.fdb"
trap 'rm -rf "$work"' EXIT
failures=0

echo "create database '$db' default character set win1251;" | isql-fb -user SYSDBA -q

for file in "$here"/server/*.sql "$here"/demo/*.sql; do
    if ! isql-fb -user SYSDBA -ch UTF8 -q -b -i "$file" "$db" >"$work/apply.log" 2>&1; then
        echo "FAILED to apply ${file#"$here"/}:"
        cat "$work/apply.log"
        exit 1
    fi
    if grep -q "Statement failed" "$work/apply.log"; then
        echo "FAILED in ${file#"$here"/}:"
        cat "$work/apply.log"
        exit 1
    fi
done
echo "applied $(ls "$here"/server/*.sql "$here"/demo/*.sql | wc -l) files"

# sql_as USER ROLE: runs the SQL on stdin as USER with ROLE, prints output and errors.
sql_as() {
    isql-fb -user "$1" -role "$2" -ch UTF8 -q "$db" 2>&1 || true
}

# expect LABEL PATTERN OUTPUT: PATTERN (extended regex) must occur in OUTPUT.
expect() {
    if grep -Eq -- "$2" <<<"$3"; then
        echo "ok   $1"
    else
        echo "FAIL $1: expected /$2/ in:"
        sed 's/^/     /' <<<"$3"
        failures=$((failures + 1))
    fi
}

# refute LABEL PATTERN OUTPUT: PATTERN must not occur in OUTPUT.
refute() {
    if grep -Eq -- "$2" <<<"$3"; then
        echo "FAIL $1: unexpected /$2/ in:"
        sed 's/^/     /' <<<"$3"
        failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}

out=$(sql_as SYSDBA NONE <<'SQL'
select 'NUM=' || rdb$exception_number from rdb$exceptions where rdb$exception_name = 'REX_SESSION_DENIED';
SQL
)
expect "exception REX_SESSION_DENIED is number 11" "NUM=11" "$out"

# --- ordinary user -------------------------------------------------------------------------------------------
out=$(sql_as IVANOV VN_USERS <<'SQL'
select 'ROLE=' || current_role from rdb$database;
execute procedure RSP_INIT_USERCONTEXT;
select 'FIO=' || rdb$get_context('USER_SESSION', 'CURRENT_USERFIO') || ';ID='
       || rdb$get_context('USER_SESSION', 'CURRENT_RUSERID') || ';ORGDIR='
       || rdb$get_context('USER_SESSION', 'CURRENT_ORG_DIR_NAME') from rdb$database;
execute procedure RSP_GETCONTEXT('CURRENT_ORGANISATION');
execute procedure RSP_GETSETTING('ClientVersion');
select 'MISSING=' || coalesce(n_type, -1) from RSP_GETSETTING('NoSuchSetting');
select 'USERS=' || count(*) from RV_RUSERS;
select 'CUR=' || u.PK_USER_ID || ' ' || u.FULL_NAME from RV_CURUSER u;
select 'ACCESSTYPES=' || list(a.PK_ACCESSTYPE, '') from RV11_ACCESSTYPE a;
select 'OPS=' || count(*) from RV11_OPERATIONS_USR;
select 'ORGS=' || count(*) from RV_ORGANIZATION;
select 'KITS=' || count(*) from RV05_PRINTKIT;
select 'KITBODY=' || count(*) FROM RV05_PRINTKITBODY b
where b.FK_PRINTKIT_ID = 1 and b.PK_ALBSTADY_ID = 2
  and (COALESCE(b.PK_PAPERFORM_ID, COALESCE(cast(2 as integer), 0)) = COALESCE(cast(2 as integer), 0))
  and (b.DATE_BEG <= CURRENT_DATE) and (CURRENT_DATE <= COALESCE(b.DATE_END, CURRENT_DATE));
select 'CHANGE8=' || CH_STATUS_NAME from RV02_LAYOUTCHANGE_STATUS where PK_STATUS_ID = 8;
select 'REASON15=' || CH_STATUS_NAME from RV02_CHANGEREASON_STATUS where PK_STATUS_ID = 15;
select 'TYPES=' || count(*) from RV_ALBUM_STADY_TYPE;
execute procedure RSP_CHANGE_PWD('VNADMIN', 'secret');
execute procedure RSP_SETSETTING('ClientVersion', 1, 'x', null, null, null);
execute procedure RSP_USERS_IU(null, 'HACKER', null, null, null, 1, 'Х', null, null, null, null, null, null, 1);
select count(*) from RUSERS;
SQL
)
expect "IVANOV signs in with VN_USERS" "ROLE=VN_USERS" "$out"
expect "session context of IVANOV" "FIO=Иванов Иван Иванович;ID=2;ORGDIR=VARNEL" "$out"
expect "RSP_GETCONTEXT answers the organisation" "ПБ «Варнель»" "$out"
expect "ClientVersion readable by execute procedure" "2\.3\.02\.09\.280116" "$out"
expect "a missing setting gives null outputs" "MISSING=-1" "$out"
expect "users list readable" "USERS=2" "$out"
expect "current user view" "CUR=2 Иванов Иван Иванович" "$out"
expect "five access letters" "ACCESSTYPES=DRWCF" "$out"
expect "operations of the role" "OPS=1" "$out"
expect "organisations readable" "ORGS=1" "$out"
expect "print kits readable" "KITS=2" "$out"
expect "kit body for stage 2, format A3: cover, title, A3 general data" "KITBODY=3" "$out"
expect "default sheet change kind" "CHANGE8=" "$out"
expect "default change reason" "REASON15=" "$out"
expect "album types with stages" "TYPES=7" "$out"
expect "another user's password refused" "\{Можно менять только свой пароль\}" "$out"
expect "settings need the administrator" "\{Операция доступна только администратору\}" "$out"
expect "base tables are not readable directly" "no permission for SELECT access to TABLE RUSERS" "$out"
refute "ordinary user may not add users" "HACKER" "$(sql_as SYSDBA NONE <<<"select NAME from RUSERS;")"

out=$(sql_as IVANOV VN_USERS <<<"select 'UID=' || CONTEXT_VALUE from RSP_GETCONTEXT('CURRENT_RUSERID');")
expect "RSP_GETCONTEXT falls back to CURRENT_USER without a session context" "UID=2" "$out"

# --- administrator -------------------------------------------------------------------------------------------
out=$(sql_as VNADMIN 'RDB$ADMIN' <<'SQL'
select 'ROLE=' || current_role from rdb$database;
execute procedure RSP_INIT_USERCONTEXT;
select 'FIO=' || rdb$get_context('USER_SESSION', 'CURRENT_USERFIO') from rdb$database;
select 'NEWUSER=' || ID from RSP_USERS_IU(null, 'petrov', null, null, null, 1, 'Петров', 'Пётр', null, null, null,
                                          null, 2, 1);
execute procedure RSP_USERS_IU(null, 'Petrov', null, null, null, 1, 'Двойник', null, null, null, null, null, 2, 1);
select 'ORG=' || ID from RSP_RORGANIZATION_IU(1, 'ПБ «Варнель»', null, 'ПБВ', null, null, null, null, 'VARNEL',
                                              1, 'R', 1, 'R', null, null, null);
execute procedure RSP11_OPERATION_INROLE_UID(2, 2, null, 'W', 1);
select 'OPS2=' || count(*) from ROPERATION_INROLE where FK_ROLE_ID = 2;
execute procedure RSP_SETSETTING('DemoFlag', 3, null, null, 1, null);
select 'FLAG=' || n_logical from RSP_GETSETTING('DemoFlag');
SQL
)
expect "VNADMIN signs in with RDB\$ADMIN" "ROLE=RDB\\\$ADMIN" "$out"
expect "session context of VNADMIN" "FIO=Администратор системы" "$out"
expect "administrator adds a user" "NEWUSER=[0-9]+" "$out"
expect "duplicate account name refused" "\{Пользователь с учетным именем PETROV уже есть\}" "$out"
expect "administrator updates the organisation" "ORG=1" "$out"
expect "administrator gives an operation to a role" "OPS2=2" "$out"
expect "administrator writes a setting" "FLAG=1" "$out"

out=$(sql_as PETROV VN_USERS <<'SQL'
select 'ROLE=' || current_role from rdb$database;
execute procedure RSP_INIT_USERCONTEXT;
select 'FIO=' || rdb$get_context('USER_SESSION', 'CURRENT_USERFIO') from rdb$database;
SQL
)
expect "a user added by the administrator gets VN_USERS" "ROLE=VN_USERS" "$out"
expect "and a session context" "FIO=Петров Пётр" "$out"

sql_as VNADMIN 'RDB$ADMIN' >/dev/null <<'SQL'
update RUSERS set N_STATUS = 0 where NAME = 'PETROV';
commit;
SQL
out=$(sql_as PETROV VN_USERS <<<"execute procedure RSP_INIT_USERCONTEXT;")
expect "a closed account is refused with exception 11" "exception 11" "$out"
out=$(sql_as STRANGER VN_USERS <<<"select 'ROLE=' || current_role from rdb\$database;")
expect "an account without the grant does not get VN_USERS" "ROLE=NONE" "$out"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
