/* Domains shared by the schema and by the database update script that the program carries
   (the update script relies on these names and creates its own new domains itself). */

SET AUTODDL ON;

/* Keys are 64-bit everywhere. */
CREATE DOMAIN DM_TABLEID AS BIGINT;
CREATE DOMAIN STR255 AS VARCHAR(255);
CREATE DOMAIN STR1024 AS VARCHAR(1024);
/* Flags are small integers: the client sends and compares 0 and 1. */
CREATE DOMAIN BOOL AS SMALLINT DEFAULT 0 CHECK (VALUE IS NULL OR VALUE IN (0, 1));
CREATE DOMAIN DM_BOOLNL AS SMALLINT CHECK (VALUE IS NULL OR VALUE IN (0, 1));
CREATE DOMAIN DM_INTEGER AS INTEGER;
CREATE DOMAIN DM_ORDERNUM AS INTEGER;

/* Access letter: one of D, R, W, C, F (see RACCESSTYPE). */
CREATE DOMAIN DM_ACCESSTYPE AS CHAR(1);
/* Kind of the target of a grant: OBJ (object), ALB (album), ASG (customer assignment). */
CREATE DOMAIN DM_TARGETTYPE AS CHAR(3);
/* Database account name as Firebird knows it (upper case). */
CREATE DOMAIN DM_ACCOUNT AS VARCHAR(63);

COMMENT ON DOMAIN DM_TABLEID IS 'Первичный и внешний ключ таблицы';
COMMENT ON DOMAIN BOOL IS 'Логическое значение 0/1';
COMMENT ON DOMAIN DM_ACCESSTYPE IS 'Вид полномочий: D, R, W, C, F';
COMMENT ON DOMAIN DM_TARGETTYPE IS 'Вид объекта полномочий: OBJ, ALB, ASG';
COMMENT ON DOMAIN DM_ACCOUNT IS 'Учетное имя Firebird';

COMMIT WORK;
