/* Views of the reference tables the older schema has; the bill-of-materials views come with the update script. */

SET AUTODDL ON;

/* Standards as the general-data lists read them. */
CREATE VIEW RV_RSTANDART (PK_STDRT_ID, CH_STDRT_SNAME, CH_STDRT_FNAME, N_ROW_VERSION) AS
SELECT s.PK_STDRT_ID, s.CH_STDRT_SNAME, s.CH_STDRT_FNAME, s.N_ROW_VERSION
FROM RSTANDART s
CROSS JOIN RV11_SESSION ses
WHERE ses.USER_ID IS NOT NULL OR ses.B_ADMIN = 1;

COMMIT WORK;
