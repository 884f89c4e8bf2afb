#!/usr/bin/env bash
# Builds a throw-away embedded database from db/server/*.sql and db/demo/*.sql (in name order, stopping at the
# first error), then signs in as the demo users to prove that grants and server-side rules hold, and runs every
# row of the handbook catalogue through check-handbooks.py (needs python3).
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
select 'PETROVOBJ=' || FK_ACCESSTYPE from RV01_OBJECT where ID = 1;
SQL
)
expect "a user added by the administrator gets VN_USERS" "ROLE=VN_USERS" "$out"
expect "a new user gets the organisation's letter on existing objects" "PETROVOBJ=R" "$out"
expect "and a session context" "FIO=Петров Пётр" "$out"

sql_as VNADMIN 'RDB$ADMIN' >/dev/null <<'SQL'
update RUSERS set N_STATUS = 0 where NAME = 'PETROV';
commit;
SQL
out=$(sql_as PETROV VN_USERS <<<"execute procedure RSP_INIT_USERCONTEXT;")
expect "a closed account is refused with exception 11" "exception 11" "$out"
out=$(sql_as STRANGER VN_USERS <<<"select 'ROLE=' || current_role from rdb\$database;")
expect "an account without the grant does not get VN_USERS" "ROLE=NONE" "$out"

# --- project register ----------------------------------------------------------------------------------------
out=$(sql_as IVANOV VN_USERS <<'SQL'
select 'OBJ' || ID || '=' || coalesce(FK_ACCESSTYPE, '-') || ';' || OBJECT_FOLDER || ';' || coalesce(I_RESPONSABLE, 0)
from RV01_OBJECT order by N_I_OBJECT_INUMBER;
select 'ALBUMS=' || list(ID, ',') from (select ID from RV01_ALBUM order by ID);
select 'ISSUES=' || list(ID, ',') from (select i.ID from rv01_issues i order by i.ID);
select 'SHIFR=' || ALBUM_SHIFR || ';BASE=' || BASE_ALBUM_SHIFR from RV01_ALBUM where ID = 1;
select 'OWNBASE=' || ALBUM_SHIFR from RV01_ALBUM where ID = 4;
select 'V3=' || SHIFR_FULL from RSP_GET_ALBSHIFR_V3(1);
select 'FOLDER=' || ISSUED_FOLDER || ';MAX=' || MAX_ISSUE_NUMBER || ';' || REP_USER_FULLNAME from RV01_ISSUES where ID = 1;
execute procedure RSP_GETFOLDER_BYID('RISSUED', 1);
select 'GROUPS=' || CH_GROUPNAMES || ';' || ORDER_FOLDER from RV_RORDERS where ID = 1;
select 'CONTRACTORS=' || count(*) from RV_RCONTRACTORS where FK_OBJECT_ID = 1;
select 'GRANTED=' || USERNAME_PERM from RV01_GRANTED_USERS p where p.N_PERM_TARGET_ID = 2 and p.FK_TARGETYPE_ID = 'OBJ'
  and p.FK_USER_ID = 2;
select 'TREE=' || count(*) from RV01_TREEISSUES where PARENT_ID = coalesce(1, PARENT_ID);
select 'BRANCH=' || ID from RSP_INS_RBRANCHE(1, 'Здания', null, 'Третья очередь', null);
select 'BRNUM=' || N_BRANCHE_NUMBER from RV_RBRANCHE where CH_BRANCHE_S_NAME = 'Третья очередь';
execute procedure RSP_INS_RBRANCHE(2, 'Здания', null, 'Чужая', null);
select 'PERM=' || NEW_PERMISSION_ID from RSP01_PERMISSION_INS(null, 'OBJ', 1, 10000001, null);
select 'NEWLETTER=' || FK_ACCESSTYPE from RV01_GRANTED_USERS where FK_USER_ID = 10000001 and N_PERM_TARGET_ID = 1;
execute procedure RSP01_PERMISSION_INS(1, 'OBJ', 1, 1, 'R');
execute procedure RSP01_PERMISSION_INS(null, 'OBJ', 3, 10000001, 'R');
execute procedure RSP_RPERMISSION_DEL(1);
select 'NEWOBJ=' || ID from RSP_INS_ROBJECT(1, 0, 0, 'Очереди', 1, 'Гараж', null, null, null);
select 'GARAGE=' || N_I_OBJECT_INUMBER || ';' || FK_ACCESSTYPE || ';' || (select count(*) from RV01_BUILDING b
  join RV01_BRANCHE br on br.ID = b.FK_BRANCHE_ID where br.FK_OBJECT_ID = o.ID) from RV01_OBJECT o
  where CH_OBJECT_S_NAME = 'Гараж';
select ID from RSP_RISSUED_CREATENEXT(1);
execute procedure RSP_MOVE2ARCHIVE(2, 'ISSUED');
select 'NEXT=' || ID from RSP_RISSUED_CREATENEXT(2);
select 'NEWISSUE=' || N_ISSUED_NUMBER || '/' || N_ISSUED_INUMBER || '/' || FK_STATUS_ID || '/' || FK_REP_USER_ID
from RV01_ISSUES where FK_ALBUM_ID = 1 and N_ISSUED_NUMBER = 3;
execute procedure RSP_SETISSUED2WORK(3);
update RV_RORDERS set ID = 99, FK_OBJECT_ID = 1, FK_BRANCHE_ID = 1, FK_BUILDING_ID = 2, FK_ALBUM_ID = null,
  FK_CONTRACTOR_ID = 1, N_ORDER_INUMBER = 1, D_DATECR = date '2015-02-11', FK_ALBTYPE_ID = 5 where ID = 1;
select 'ORDER=' || ID || ';' || FK_BUILDING_ID || ';' || D_DATECR from RV_RORDERS;
execute procedure RSP_GET_NEXT_ALBUM_NUMBER(1, 5);
execute procedure RSP01_ALBUM_GROUP_INS(2, 5, 'КЖ', 'Ростверки', 2, null, null, null, null, null, null, null, null, 2);
select 'ALBNUMS=' || list(N_ALBUM_NUMBER, ',') from (select N_ALBUM_NUMBER from RV_RALBUM
  where FK_BUILDING_ID = 2 and FK_ALBTYPE_ID = 5 order by N_ALBUM_NUMBER);
execute procedure RSP_CAN_I_DO('RSP_UPD_RALBUM');
execute procedure RSP_CAN_I_DO('NO_SUCH_OPERATION');
execute procedure RSP_DEL_ROBJECT(2);
select 'DRAWN=' || gen_id(GEN_RBRANCHE_ID, 1) from rdb$database;
select 'SAMEKEY=' || ID from RSP_INS_RBRANCHE(1, 'Здания', null, 'Четвертая', null);
commit;
SQL
)
expect "object letters, folders and participation" "OBJ1=C;VARNEL\\\\1\\\\;2" "$out"
expect "read-only object" "OBJ2=R;VARNEL\\\\2\\\\;0" "$out"
expect "the denied album is left out" "ALBUMS=1,3,4,5" "$out"
expect "issues of the denied album are left out" "ISSUES=1,2,4,5,6" "$out"
expect "album cipher from the default templates" "SHIFR=ПБВ\.1\.Р-1-1-КЖ1;BASE=ПБВ\.1\.Р-1-1" "$out"
expect "own base cipher replaces the computed base" "OWNBASE=ЖБИ-2015-ПЗ1" "$out"
expect "RSP_GET_ALBSHIFR_V3" "V3=ПБВ\.1\.Р-1-1-КЖ1" "$out"
expect "issue folder, highest number, responsible" "FOLDER=VARNEL\\\\1\\\\ISSUEDS\\\\1\\\\;MAX=2;Иванов Иван" "$out"
expect "folder by key begins with a separator" "\\\\VARNEL\\\\1\\\\ISSUEDS\\\\1\\\\" "$out"
expect "assignment groups and folder" "GROUPS=Срочные,Фундаменты;VARNEL\\\\1\\\\ASSIGNMENTS\\\\1\\\\" "$out"
expect "contractors of an object" "CONTRACTORS=1" "$out"
expect "grant list names user and letter" "GRANTED=Иванов Иван Иванович \(Чтение\)" "$out"
expect "issue tree" "TREE=2" "$out"
expect "branch inserted with W or more" "BRANCH=[0-9]+" "$out"
expect "branch numbered on" "BRNUM=3" "$out"
expect "branch refused with R" "\{Недостаточно полномочий для изменения\}" "$out"
expect "a manager grants" "PERM=[0-9]+" "$out"
expect "a grant without a letter reads" "NEWLETTER=R" "$out"
expect "a grant above the own letter is refused" "\{Нельзя выдавать и менять полномочия выше своих\}" "$out"
expect "granting needs C" "\{Недостаточно полномочий для управления доступом\}" "$out"
expect "new object: counter, creator F, hidden levels made" "GARAGE=4;F;1" "$out"
expect "next issue needs the highest archived" "статус \"В архиве\"" "$out"
expect "next issue created" "NEXT=[0-9]+" "$out"
expect "next issue numbered, inventory number, status 1, current user" "NEWISSUE=3/7/1/2" "$out"
expect "plain update of the assignment view keeps the key" "ORDER=1;2;2015-02-11" "$out"
expect "group insert numbers on" "ALBNUMS=1,2,3" "$out"
expect "operation of the role allowed, other refused" "\{Операция \"NO_SUCH_OPERATION\" недоступна для вашей роли\}" "$out"
refute "the role's operation is allowed" "Изменение данных альбома" "$out"
expect "drawn key is used by the insert" "DRAWN=([0-9]+).*SAMEKEY=\1" "$(tr '\n' ' ' <<<"$out")"

out=$(sql_as VNADMIN 'RDB$ADMIN' <<'SQL'
select 'ADMINALBUMS=' || count(*) from RV01_ALBUM;
select 'ADMINLETTER=' || FK_ACCESSTYPE from RV01_OBJECT where ID = 2;
select 'AUTO=' || g.FK_ACCESSTYPE from RV01_GRANTED_USERS g join RV01_OBJECT o on o.ID = g.N_PERM_TARGET_ID
  where o.CH_OBJECT_S_NAME = 'Гараж' and g.FK_USER_ID = 1;
execute procedure RSP_DEL_ROBJECT(1);
SQL
)
expect "the administrator sees every album" "ADMINALBUMS=7" "$out"
expect "the administrator holds F" "ADMINLETTER=F" "$out"
expect "new objects are granted to the organisation's users" "AUTO=R" "$out"
expect "an object with albums is not freed" "у объекта есть альбомы" "$out"

# --- bill-of-materials reference tables --------------------------------------------------------------------------
out=$(sql_as IVANOV VN_USERS <<'SQL'
select 'CONFIGS=' || list(FK_CONFIG_ID, ',') from (select FK_CONFIG_ID from RV06_CONFIGLIST order by 1);
select 'STD1=' || B_SYSTEM || ' ' || CH_DESC from RV06_STANDART where PK_STDRT_ID = 1;
select 'STDUSER=' || B_SYSTEM || ' ' || CH_DESC from RV06_STANDART where PK_STDRT_ID = 10001001;
select 'RODPROFILES=' || count(*) from RV06_PROFILE_MAIN where FK_ELEMENTTYPE_ID = 2;
select 'MAINSTD=' || CH_STDRT_SNAME from RV06_PROFILE_MAIN where FK_PROFILE_ID = 1;
select 'BARCLASSES=' || list(FK_CLASS0_ID, ',') from (select FK_CLASS0_ID from RV06_CLASS0 where FK_PROFILE_ID = 1
  order by N_ORDER_NUM);
select 'RESULT=' || CH_RESULT_DESC from RV06_ELEMENTTYPE where PK_ELEMENTTYPE_ID = 5;
select 'PRFTYPE=' || N_TYPE || '/' || (select N_TYPE from RV06_PROFILE where PK_PROFILE_ID = 101) from RV06_PROFILE
  where PK_PROFILE_ID = 1;
select 'ROD=' || F_TOTAL || ';' || CH_SHIFR_CALC || ';' || CH_FULL_NAME_SVIS || ';' || N_CHILDCOUNT from RV06_ELEMENTREL
  where PK_ELEMENTREL_ID = 10000002;
select 'CAGE=' || F_TOTAL_INCLUDED || ';' || F_TOTAL_POSITION || ';' || N_CHILDCOUNT || ';' || CH_POS_NAME_PART1 || '|'
  || N_POS_NUMBER || ';' || FK_CONFIG_ID || ';' || CH_UNIT_NAME_CALC from RV06_ELEMENTREL where PK_ELEMENTREL_ID = 10000001;
select 'CONCRETE=' || F_TOTAL || ';' || CH_SHIFR_CALC || ';' || CH_UNIT_NAME_CALC from RV06_ELEMENTREL
  where PK_ELEMENTREL_ID = 10000004;
select 'PLATE=' || F_TOTAL from RSP06_COMPUTE_ELEMENT_MASS(4, 3, 1500, 200);
select 'NOPROFILE=' || coalesce(F_TOTAL, -1) from RSP06_COMPUTE_ELEMENT_MASS(null, 3, 1500, 200);
select 'NEWSTD=' || NEW_STDRT_ID from RSP_INS_RSTANDART(null, 'ТУ 14-1-2015', 'Проверка стандарта');
select 'ISCHILD=' || a.B_CHILD || b.B_CHILD || c.B_CHILD from RSP11_GROUP_ISCHILD(2, 1) a, RSP11_GROUP_ISCHILD(1, 2) b,
  RSP11_GROUP_ISCHILD(null, 1) c;
execute procedure RSP_INS_RSTANDART(null, 'ТУ 14-1-2015', 'Проверка стандарта');
execute procedure RSP_INS_RSTANDART(5, 'ТУ 1', null);
execute procedure RSP06_ELEMENT_IUD(null, 2, null, 1, '1', 10000001, 2, 1, 103, null, null, '3', null, null, null, null,
  null, 1000, null, '1000', null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
  null, null, null, 0);
execute procedure RSP06_ELEMENT_IUD(null, 2, null, 1, '1', -1, 2, null, 101, null, null, '4', null, null, null, null,
  null, 1000, null, '1000', null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
  null, null, null, 0);
execute procedure RSP06_ELEMENT_IUD(10000001, 2, 10000001, 4, '4', 10000001, 1, null, null, null, null, 'Кр1', null,
  null, 'Каркас Кр1', 'Каркасы', null, null, null, null, null, null, null, null, null, null, null, null, null, null,
  null, null, null, null, null, null, null, null, 0);
commit;
SQL
)
expect "album configurations" "CONFIGS=ASR,JBK,MTK" "$out"
expect "delivered standard" "STD1=1 Системный" "$out"
expect "standard of the users' range" "STDUSER=0 Пользовательский" "$out"
expect "profiles usable in rods" "RODPROFILES=3" "$out"
expect "profile standard shown as short. full" "MAINSTD=ГОСТ 34028-2016\. Прокат арматурный" "$out"
expect "classes of a bar" "BARCLASSES=101,102" "$out"
expect "result kind of an element type" "RESULT=Объем монолитного бетона" "$out"
expect "profile and class kinds of the profile handbook" "PRFTYPE=1/2" "$out"
expect "bar: mass raised to the next hundredth, designation, composed name" \
    "ROD=1\.86;ГОСТ 34028-2016; Диаметр 10 А500С L=3000;-1" "$out"
expect "cage: mass inside, position total, sort keys, configuration, unit" \
    "CAGE=26\.96;107\.840*;1;Кр\|1;JBK;шт\." "$out"
expect "concrete keeps the given volume" "CONCRETE=12\.50;ГОСТ 26633-2015;куб\.м\." "$out"
expect "plate 1500 x 200 of 78.5 weighs 23.55" "PLATE=23\.55" "$out"
expect "no profile, no mass" "NOPROFILE=-1" "$out"
expect "any user saves a standard, numbered above 10001000" "NEWSTD=1000100[2-9]" "$out"
expect "group hierarchy" "ISCHILD=100" "$out"
expect "the same standard twice is refused" "\{Стандарт уже имеется в списке стандартов\}" "$out"
expect "delivered keys of standards are the administrator's" "\{Ключи до 10000000 принадлежат поставляемым стандартам\}" "$out"
expect "profile and class must fit" "\{Несовместимые профиль и класс\}" "$out"
expect "a bar needs a profile" "\{Не указан профиль\}" "$out"
expect "a container cannot lie inside itself" "\{Ошибка - обнаружено зацикливание связей\}" "$out"

out=$(sql_as VNADMIN 'RDB$ADMIN' <<'SQL'
select 'INNER=' || NEW_ELEMENTREL_ID from RSP06_ELEMENT_IUD(null, 2, null, 1, '1', 10000001, 1, null, null, null, null,
  'Кр2', null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
  null, null, null, null, null, null, null, 0);
execute procedure RSP06_ELEMENT_IUD(10000001, 2, 10000001, 4, '4',
  (select FK_ELEMENT_ID from R06ELEMENTREL where FK_PARENT_ELEM_ID = 10000001 and FK_ELEMENT_ID > 10000004), 1, null,
  null, null, null, 'Кр1', null, null, 'Каркас Кр1', 'Каркасы', null, null, null, null, null, null, null, null, null,
  null, null, null, null, null, null, null, null, null, null, null, null, null, 0);
execute procedure RSP06_ELEMENTTYPE_IUD(2, null, null, null, null, null, null, 1);
execute procedure RSP11_HANDBOOK_DEL('HND');
execute procedure RSP11_GROUP_IUD(1, 'КО', null, null, 2, 0);
execute procedure RSP06_ELEMENT_IUD(10000001, null, null, null, null, null, null, null, null, null, null, null, null,
  null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
  null, null, null, null, null, 1);
select 'LEFT=' || (select count(*) from R06ELEMENT) || '/' || (select count(*) from R06ELEMENTREL) from rdb$database;
rollback;
SQL
)
expect "a container inside a container" "INNER=[0-9]+" "$out"
expect "the outer container cannot go inside its own child" "\{Ошибка - обнаружено зацикливание связей\}" "$out"
expect "delivered element types stay" "\{Тип элемента поставляется с базой данных и не может быть удален\}" "$out"
expect "the catalogue keeps its own row" "\{Справочник справочников удалить нельзя\}" "$out"
expect "a group cannot become a subgroup of its subgroup" "\{Группа не может быть подгруппой самой себя" "$out"
expect "the last occurrence of a container takes its contents" "LEFT=1/1" "$out"

# --- handbook catalogue --------------------------------------------------------------------------------------
# The administrator gave the designers' role the handbook operation above: with it IVANOV may edit handbooks,
# without it (as delivered) he may not.
out=$(sql_as IVANOV VN_USERS <<<"select 'POS=' || NEW_POSITION_ID from RSP11_POSITION_IUD(null, 'Стажер', 0); rollback;")
expect "a role with HB_MODIFY edits handbooks" "POS=[0-9]+" "$out"
sql_as VNADMIN 'RDB$ADMIN' >/dev/null <<<"execute procedure RSP11_OPERATION_INROLE_UID(2, 2, null, null, 0); commit;"
out=$(sql_as IVANOV VN_USERS <<<"select 'POS=' || NEW_POSITION_ID from RSP11_POSITION_IUD(null, 'Стажер', 0);")
expect "a role without HB_MODIFY does not" "\{Операция \"Изменение справочников\" недоступна для вашей роли\}" "$out"

python3 "$here/check-handbooks.py" "$db" || failures=$((failures + $?))

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
