/* The version of this schema, which the database update of the program starts from (its first six characters,
   "2.2.03", are what the update dialog checks). The update script's last statement replaces it. */

SET AUTODDL ON;

EXECUTE PROCEDURE RSP_SETSETTING('ClientVersion', 1, '2.2.03.11.150915', NULL, NULL, NULL);

COMMIT WORK;
