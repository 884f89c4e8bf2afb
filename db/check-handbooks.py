#!/usr/bin/env python3
"""Runs every row of the handbook catalogue the way the handbook window does, against a database built by
check-schema.sh: the select text (plain, with the edit condition "<key>=:KeyFieldValue", with the insert
condition "0=1", and with a caller's "SQLCond"), its key, caption and visible columns, as an ordinary user and as
the administrator; then, as the administrator, an insert / refresh / update / refresh / delete / refresh round
trip through the row's modify texts, and a change refused to the ordinary user with its braced message.

The statement texts are read from RV11_HANDBOOKLIST and run unchanged through EXECUTE STATEMENT with named
parameters, so every value is bound, never pasted into a text. Conditions are joined to the WHERE clause the
way the client joins named conditions.

Usage: check-handbooks.py DATABASE        prints "ok   ..." / "FAIL ..." lines, exit status = number of failures
"""

import re
import subprocess
import sys

DB = sys.argv[1]
SEP = "\x01"
failures = 0

# What each code is checked with. key: an existing key for the edit condition. params: values of the select's
# own parameters (others are bound as null, like unassigned parameters of the client). insert/update: field
# values of the round trip, check: (field, value expected after the update). refuse: (text, values, pattern)
# for the ordinary user, None when the row has no modify text to refuse.
HB_REFUSED = r'\{Операция "Изменение справочников" недоступна для вашей роли\}'
ADMIN_ONLY = r'\{Операция доступна только администратору\}'
NO_CHANGE = r'\{Недостаточно полномочий для изменения\}'

CASES = {
    "PKT": dict(key=1, insert=dict(CH_NAME="Комплект проверки", FK_ORG_ID=1, N_WBCOPIES_COUNT=3),
                update=dict(CH_NAME="Комплект проверки 2"), check=("CH_NAME", "Комплект проверки 2"),
                refuse=("insert", {}, HB_REFUSED)),
    "FRM": dict(key=2),
    "STD": dict(key=1, insert=dict(CH_ALBSTADY_S_NAME="Т", NAME="Стадия проверки"),
                update=dict(NAME="Стадия проверки 2"), check=("NAME", "Стадия проверки 2"),
                also_key="PK_ALBSTADY_ID", refuse=("insert", dict(CH_ALBSTADY_S_NAME="Т"), HB_REFUSED)),
    "TYP": dict(key=5, insert=dict(PK_ALBSTADY_ID=2, CH_ALBTYPE_S_NAME="ТХ", CH_ALBTYPE_F_NAME="Технология",
                                   N_ALBTYPE_PRIOR=90, CH_ALBTYPE_NUMBER="9"),
                update=dict(CH_ALBTYPE_S_NAME="ТХ2"), check=("CH_ALBTYPE_S_NAME", "ТХ2"),
                refuse=("insert", dict(PK_ALBSTADY_ID=2, CH_ALBTYPE_S_NAME="ТХ"), HB_REFUSED)),
    "ISS": dict(key=1, existing=1, update=dict(CH_COMMENT="Комментарий проверки"),
                check=("CH_COMMENT", "Комментарий проверки"), user_may_change=True,
                refuse=("update", dict(OLD_ID=5, CH_COMMENT="Чужой"), NO_CHANGE)),
    "ORD": dict(key=1, params=dict(FK_OBJECT_ID=1), sqlcond=("ID=:PARAM_ID", dict(PARAM_ID=1)),
                insert=dict(FK_OBJECT_ID=1, CH_CONTRACTOR_SNAME="ООО «Новый заказчик»", FK_ALBTYPEFROM_ID=2,
                            FK_ALBTYPE_ID=5, CH_COMMENT="Задание проверки"),
                update=dict(CH_CONTRACTOR_SNAME="ООО «Другой заказчик»"),
                check=("CH_CONTRACTOR_SNAME", "ООО «Другой заказчик»"),
                user_may_change=True,
                refuse=("insert", dict(FK_OBJECT_ID=2, CH_CONTRACTOR_SNAME="Х"), NO_CHANGE)),
    "GRP": dict(key=2, insert=dict(CH_SNAME="КО-3", CH_FNAME="Группа проверки", FK_POS_ID=1, FK_PARENTGROUP_ID=1),
                update=dict(CH_SNAME="КО-4"), check=("CH_SNAME", "КО-4"),
                refuse=("insert", dict(CH_SNAME="Х"), HB_REFUSED)),
    "ORG": dict(key=1, insert=dict(CH_ORG_S_NAME="ООО «Проверка»", CH_ORG_PREF="ПРВ", CH_ORG_DIR_NAME="CHECK"),
                update=dict(CH_ORG_S_NAME="ООО «Проверка-2»"), check=("CH_ORG_S_NAME", "ООО «Проверка-2»"),
                refuse=("insert", dict(CH_ORG_S_NAME="Х"), ADMIN_ONLY)),
    "POS": dict(key=1, insert=dict(CH_POSNAME="Главный специалист"), update=dict(CH_POSNAME="Ведущий специалист"),
                check=("CH_POSNAME", "Ведущий специалист"), refuse=("insert", dict(CH_POSNAME="Х"), HB_REFUSED)),
    "RNM": dict(key=101),
    "ROL": dict(key=2),
    "HND": dict(key="PKT", insert=dict(PK_HANDBOOK_ID="zzz", CH_HBNAME="Проверка",
                                       CH_SELECTSQL="SELECT ID, NAME FROM RV_ROBJECTSTATUS",
                                       CH_KEYFIELDNAME="ID", CH_CAPTIONFIELDNAME="NAME", B_USERS=1),
                update=dict(PK_HANDBOOK_ID="ZZY", CH_HBNAME="Проверка 2"), check=("CH_HBNAME", "Проверка 2"),
                refuse=("insert", dict(PK_HANDBOOK_ID="YYY", CH_HBNAME="Х"), ADMIN_ONLY)),
    "USR": dict(key=2, insert=dict(NAME="hbcheck", CH_FAMILY_NAME="Проверкин", CH_FIRST_NAME="Пётр", N_STATUS=1,
                                   FK_ORG_ID=1, FK_ROLE_ID=2, FK_GROUP_ID=2, B_SHOWGROUPUSERS=1, FK_POS_ID=2),
                update=dict(CH_LAST_NAME="Петрович", FK_GROUP_ID=1),
                check=("FULL_NAME", "Проверкин Пётр Петрович"),
                refuse=("insert", dict(NAME="HACKER2"), ADMIN_ONLY)),
    "OPR": dict(key=2, insert=dict(CH_OPERCODE="HB_CHECK", CH_OPERNAME="Проверка", B_OPER_AVAILABLE=1),
                update=dict(CH_OPERNAME="Проверка 2"), check=("CH_OPERNAME", "Проверка 2"),
                refuse=("insert", dict(CH_OPERCODE="HB_X"), ADMIN_ONLY)),
    "REP": dict(key=101, insert=dict(PK_REPNAME_ID=104, FILENAME="WayBill.fr3", PK_ALBSTADY_ID=2, PK_PAPERFORM_ID=1),
                update=dict(FILENAME="WayBill2.fr3"), check=("FILENAME", "WayBill2.fr3"),
                refuse=("insert", dict(PK_REPNAME_ID=104, FILENAME="x.fr3"), HB_REFUSED)),
    "PRF": dict(key=1, insert=dict(FK_STDRT_ID=2, CH_FULL_NAME="Диаметр 20", CH_SHORT_NAME="ф20", F_MASS=2.466,
                                   N_ORDER_NUM=35, N_TYPE=1),
                update=dict(CH_SHORT_NAME="ф20а", N_TYPE=2), check=("CH_TYPENAME", "Класс основной"),
                refuse=("insert", dict(FK_STDRT_ID=2, N_TYPE=1), HB_REFUSED)),
    "ELT": dict(key=1, insert=dict(CH_ET_NAME="Тип проверки", FK_RESULT_TYPE=2, B_HAS_LENGTH=1, B_HAS_WIDTH=0,
                                   N_ELEMENT_PICTURE_NUM=2),
                update=dict(FK_RESULT_TYPE=4), check=("CH_RESULT_DESC", "Объем сборного бетона"),
                refuse=("insert", dict(CH_ET_NAME="Х"), HB_REFUSED)),
    "ELM": dict(key=10000002, params=dict(FK_ISSUE_ID=2),
                insert=dict(FK_ISSUE_ID=2, FK_ELEMENTTYPE_ID=1, CH_POS_NAME="К1", CH_SHORT_NAME="Каркас",
                            N_QUANTITY=2, CH_QUANTITY="2"),
                update=dict(CH_SHORT_NAME="Каркас 2"), check=("CH_SHORT_NAME", "Каркас 2"),
                refuse=("insert", dict(FK_ISSUE_ID=5, FK_ELEMENTTYPE_ID=1, CH_POS_NAME="Х"), NO_CHANGE)),
    "STN": dict(key=1, insert=dict(CH_STDRT_SNAME="СТО ПБВ 02-2016", CH_STDRT_FNAME="Стандарт проверки"),
                update=dict(CH_STDRT_SNAME="СТО ПБВ 03-2016"), check=("CH_STDRT_SNAME", "СТО ПБВ 03-2016"),
                refuse=("update", dict(OLD_PK_STDRT_ID=1, CH_STDRT_SNAME="Х"), HB_REFUSED)),
}


def report(ok, label, detail=""):
    global failures
    if ok:
        print(f"ok   {label}")
    else:
        failures += 1
        print(f"FAIL {label}")
        for line in detail.splitlines():
            print(f"     {line}")


def isql(user, role, sql):
    run = subprocess.run(["isql-fb", "-user", user, "-role", role, "-ch", "UTF8", "-q", DB],
                         input=sql, capture_output=True, text=True)
    return run.stdout + run.stderr


class Var(str):
    """A variable of the generated block (":O0") used as a parameter value."""


def literal(value):
    if isinstance(value, Var):
        return str(value)
    if value is None:
        return "NULL"
    if isinstance(value, (int, float)):
        return repr(value)
    return "'" + str(value).replace("'", "''") + "'"


def parameters(text):
    """Parameter names of a statement text in order of first appearance, skipping string literals."""
    names = []
    for piece in re.split(r"('(?:[^']|'')*')", text):
        if piece.startswith("'"):
            continue
        for name in re.findall(r":([A-Za-z_][A-Za-z0-9_$]*)", piece):
            if name.upper() not in (n.upper() for n in names):
                names.append(name)
    return names


def top_level(text, pattern):
    """Position of the first top-level (outside parentheses and literals) match of pattern, else -1."""
    depth = 0
    i = 0
    while i < len(text):
        ch = text[i]
        if ch == "'":
            i = text.index("'", i + 1) + 1
            continue
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        elif depth == 0 and re.match(pattern, text[i:], re.I) and (i == 0 or not text[i - 1].isalnum()):
            return i
        i += 1
    return -1


def with_conditions(select, conditions):
    """The client's rule: conditions joined by AND to the top-level WHERE, each in parentheses."""
    if not conditions:
        return select
    end = top_level(select, r"(ORDER|GROUP)\s+BY\b")
    end = len(select) if end < 0 else end
    base, tail = select[:end].rstrip(), select[end:]
    joined = " AND ".join(f"({c})" for c in conditions)
    where = top_level(base, r"WHERE\b")
    if where >= 0:
        base = base[:where] + "WHERE (" + base[where + 5:].strip() + ") AND " + joined
    else:
        base = base + " WHERE " + joined
    return base + (" " + tail if tail else "")


def select_outputs(text):
    """Output names of a "select a as x, b from ..." insert text."""
    start = re.match(r"\s*SELECT\s+", text, re.I).end()
    items = text[start:top_level(text, r"FROM\b")]
    return [re.split(r"\s+AS\s+|\s+", item.strip(), flags=re.I)[-1] for item in items.split(",")]


def es(text, values, into=None):
    """An EXECUTE STATEMENT of text with every parameter of the text bound from values (null when absent)."""
    upper = {k.upper(): v for k, v in values.items()}
    binds = ", ".join(f"{p} := {literal(upper.get(p.upper()))}" for p in parameters(text))
    sql = "EXECUTE STATEMENT (" + literal(text) + ")"
    if binds:
        sql += " (" + binds + ")"
    if into:
        sql += " INTO " + ", ".join(":" + v for v in into)
    return sql + ";"


def block(lines, declarations=""):
    return ("SET TERM ^ ;\nEXECUTE BLOCK RETURNS (R VARCHAR(200) CHARACTER SET UTF8) AS\n"
            "DECLARE N BIGINT;\nDECLARE K VARCHAR(1000) CHARACTER SET UTF8;\n"
            "DECLARE C VARCHAR(1000) CHARACTER SET UTF8;\n" + declarations + "BEGIN\n" + "\n".join(lines)
            + "\nEND^\nSET TERM ; ^\n")


def count_line(label, select, values, key, caption):
    text = ("SELECT COUNT(*), MAX(CAST(x." + key + " AS VARCHAR(100))), MAX(CAST(x." + caption
            + " AS VARCHAR(1000))) FROM (" + select + ") x")
    return [es(text, values, ["N", "K", "C"]),
            f"R = '{label} rows=' || N || ' key=' || COALESCE(K, '-') || ' caption=' || COALESCE(C, '-'); SUSPEND;"]


def load_catalogue():
    out = isql("SYSDBA", "NONE", "SET HEADING OFF;\nSELECT '@@' || PK_HANDBOOK_ID"
               + "".join(f" || ASCII_CHAR(1) || COALESCE({c}, '')" for c in
                         ("CH_SELECTSQL", "CH_SELECTCOLUMNS", "CH_UPDATESQL", "CH_INSERTSQL", "CH_DELETESQL",
                          "CH_REFRESHSQL", "CH_KEYFIELDNAME", "CH_CAPTIONFIELDNAME"))
               + " FROM RV11_HANDBOOKLIST ORDER BY PK_HANDBOOK_ID;\n")
    rows = {}
    for line in out.splitlines():
        if line.startswith("@@"):
            code, *texts = line[2:].rstrip().split(SEP)
            rows[code.strip()] = dict(zip(("select", "columns", "update", "insert", "delete", "refresh", "key",
                                           "caption"), texts))
    return rows


def load_output_counts():
    out = isql("SYSDBA", "NONE", "SET HEADING OFF;\nSELECT '@@' || TRIM(RDB$PROCEDURE_NAME) || ' ' || COUNT(*) "
               "FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PARAMETER_TYPE = 1 GROUP BY RDB$PROCEDURE_NAME;\n")
    return {name: int(n) for name, n in re.findall(r"@@(\S+) (\d+)", out)}


def execute_into(text, counts):
    """Dummy variables for the outputs of an "execute procedure P(...)" text."""
    name = re.match(r"\s*EXECUTE\s+PROCEDURE\s+([A-Za-z0-9_$]+)", text, re.I).group(1).upper()
    return [f"D{i}" for i in range(counts.get(name, 0))]


def check_selects(code, row, case, user, role):
    key, caption = row["key"], row["caption"]
    params = case.get("params", {})
    columns = [item.split("=", 1)[0] for item in row["columns"].split(";") if item.split("=", 1)[0]]
    lines = count_line("SELECT", row["select"], params, key, caption)
    shown = "SELECT COUNT(*) FROM (SELECT " + ", ".join("x." + c for c in columns) + " FROM (" + row["select"] + ") x) y"
    lines += [es(shown, params, ["N"]), "R = 'COLUMNS rows=' || N; SUSPEND;"]
    lines += count_line("NEWROW", with_conditions(row["select"], ["0=1"]), params, key, caption)
    if case.get("key") is not None:
        edit = with_conditions(row["select"], [f"{key}=:KeyFieldValue"])
        lines += count_line("EDIT", edit, dict(params, KeyFieldValue=case["key"]), key, caption)
    if "also_key" in case:
        lines += count_line("ALSOKEY", row["select"], params, case["also_key"], caption)
    if "sqlcond" in case:
        cond, values = case["sqlcond"]
        lines += count_line("SQLCOND", with_conditions(row["select"], [cond]), dict(params, **values), key, caption)
    out = isql(user, role, block(lines))
    who = f"{code} as {user}"
    report(re.search(r"SELECT rows=[1-9]", out) is not None, f"{who}: select lists rows", out)
    report(re.search(r"COLUMNS rows=[1-9]", out) is not None, f"{who}: visible columns exist", out)
    report(re.search(r"NEWROW rows=0 ", out) is not None, f"{who}: insert condition 0=1 fetches nothing", out)
    if case.get("key") is not None:
        report(re.search(rf"EDIT rows=1 key={re.escape(str(case['key']))} ", out) is not None,
               f"{who}: edit condition {key}=:KeyFieldValue finds the row", out)
    if "also_key" in case:
        report(re.search(r"ALSOKEY rows=[1-9]", out) is not None, f"{who}: key field {case['also_key']} too", out)
    if "sqlcond" in case:
        report(re.search(r"SQLCOND rows=1 ", out) is not None, f"{who}: condition {case['sqlcond'][0]}", out)


def round_trip(code, row, case, counts, user, role):
    key = row["key"]
    lines = []
    declarations = "".join(f"DECLARE D{i} VARCHAR(1000) CHARACTER SET UTF8;\n" for i in range(8))
    values = dict(case.get("insert", {}))
    refresh_key = None
    if row["insert"] and "insert" in case:
        outputs = select_outputs(row["insert"])
        declarations += "".join(f"DECLARE O{i} VARCHAR(1000) CHARACTER SET UTF8;\n" for i in range(len(outputs)))
        text = ("SELECT " + ", ".join(f"MAX(CAST(x.{o} AS VARCHAR(100)))" for o in outputs) + " FROM ("
                + row["insert"] + ") x")
        lines.append(es(text, values, [f"O{i}" for i in range(len(outputs))]))
        lines.append("R = 'INSERTED ' || COALESCE(O0, '-'); SUSPEND;")
        for i, o in enumerate(outputs):
            values[o] = Var(f":O{i}")
            values["OLD_" + o] = Var(f":O{i}")
        refresh_key = re.search(r"OLD_([A-Za-z0-9_$]+)", row["refresh"]).group(1)
    else:
        refresh_key = re.search(r"OLD_([A-Za-z0-9_$]+)", row["refresh"]).group(1)
        values["OLD_" + refresh_key] = case["existing"]
    check_field, expected = case["check"]
    refresh = ("SELECT COUNT(*), MAX(CAST(x." + check_field + " AS VARCHAR(1000))) FROM (" + row["refresh"] + ") x")
    lines += [es(refresh, values, ["N", "C"]), "R = 'REFRESH1 rows=' || N; SUSPEND;"]
    values.update(case["update"])
    lines += [es(row["update"], values, execute_into(row["update"], counts)), "R = 'UPDATED'; SUSPEND;"]
    if "PK_HANDBOOK_ID" in case["update"]:
        values["OLD_PK_HANDBOOK_ID"] = case["update"]["PK_HANDBOOK_ID"]
    lines += [es(refresh, values, ["N", "C"]), "R = 'REFRESH2 rows=' || N || ' value=' || COALESCE(C, '-'); SUSPEND;"]
    if row["delete"] and "insert" in case:
        lines += [es(row["delete"], values, execute_into(row["delete"], counts)), "R = 'DELETED'; SUSPEND;",
                  es(refresh, values, ["N", "C"]), "R = 'REFRESH3 rows=' || N; SUSPEND;"]
    out = isql(user, role, block(lines, declarations) + "COMMIT;\n")
    who = f"{code} as {user}"
    if row["insert"] and "insert" in case:
        report(key.upper() in (o.upper() for o in select_outputs(row["insert"])),
               f"{who}: insert text returns the key field {key}", row["insert"])
        report(re.search(r"INSERTED [0-9A-Z]+", out) is not None, f"{who}: insert returns the key", out)
    report("REFRESH1 rows=1" in out, f"{who}: refresh finds the row", out)
    report(f"REFRESH2 rows=1 value={expected}" in out, f"{who}: update stores {check_field}={expected}", out)
    if row["delete"] and "insert" in case:
        report("REFRESH3 rows=0" in out, f"{who}: delete removes the row", out)


def check_refusal(code, row, case, counts):
    kind, values, pattern = case["refuse"]
    text = row[kind]
    into = execute_into(text, counts) if kind != "insert" else None
    if kind == "insert":
        text = "SELECT COUNT(*) FROM (" + text + ") x"
        into = ["N"]
    declarations = "".join(f"DECLARE D{i} VARCHAR(1000) CHARACTER SET UTF8;\n" for i in range(8))
    out = isql("IVANOV", "VN_USERS", block([es(text, values, into), "R = 'CHANGED'; SUSPEND;"], declarations))
    report(re.search(pattern, out) is not None and "CHANGED" not in out,
           f"{code} as IVANOV: {kind} refused with its message", out)


def main():
    rows = load_catalogue()
    counts = load_output_counts()
    report(set(CASES) <= set(rows), "catalogue has a row for every handbook code",
           "missing: " + ", ".join(sorted(set(CASES) - set(rows))))
    for code in sorted(rows):
        if code not in CASES:
            report(False, f"{code}: catalogue row without a check case")
            continue
        row, case = rows[code], CASES[code]
        for user, role in (("IVANOV", "VN_USERS"), ("VNADMIN", "RDB$ADMIN")):
            check_selects(code, row, case, user, role)
        if "update" in case:
            round_trip(code, row, case, counts, "VNADMIN", "RDB$ADMIN")
            if case.get("user_may_change"):
                round_trip(code, row, case, counts, "IVANOV", "VN_USERS")
        if case.get("refuse"):
            check_refusal(code, row, case, counts)
    return failures


if __name__ == "__main__":
    sys.exit(min(main(), 125))
