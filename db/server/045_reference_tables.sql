/* Reference tables of the bills of materials that the older schema already has: types (album configurations and kinds
   of profile rows) and standards. The bill-of-materials tables themselves, their domains and generators come with
   the database update script the program carries (resources/update/update.sql). Text columns use collation
   WIN1251, so that UPPER and comparisons of Cyrillic text work. */

SET AUTODDL ON;

/* Types by group (CH_TYPESUBSYSTEM): album configurations ASR, JBK, MTK and the kinds of profile rows PR0, CL0,
   CL1, CL2. */
CREATE TABLE RTYPES (
    PK_TYPE_ID        CHAR(3) NOT NULL,
    CH_TYPENAME       VARCHAR(100) COLLATE WIN1251,
    CH_TYPESUBSYSTEM  VARCHAR(100) COLLATE WIN1251,
    CONSTRAINT PK_RTYPES PRIMARY KEY (PK_TYPE_ID)
);

/* Standards (normative documents). */
CREATE TABLE RSTANDART (
    PK_STDRT_ID            DM_TABLEID NOT NULL,
    CH_STDRT_SNAME         VARCHAR(100) NOT NULL COLLATE WIN1251,
    CH_STDRT_FNAME         VARCHAR(1024) COLLATE WIN1251,
    N_ROW_VERSION          INTEGER DEFAULT 1 NOT NULL,
    CONSTRAINT PK_RSTANDART PRIMARY KEY (PK_STDRT_ID)
);

/* New standards are numbered in the users' range (the update script moves them to a generator of its own). */
CREATE SEQUENCE GEN_RSTANDART_ID START WITH 10001000;

COMMIT WORK;

SET TERM ^ ;

CREATE TRIGGER TR_GEN_RSTANDART_ID FOR RSTANDART ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.PK_STDRT_ID IS NULL) THEN NEW.PK_STDRT_ID = NEXT VALUE FOR GEN_RSTANDART_ID;
END^

SET TERM ; ^

COMMIT WORK;
