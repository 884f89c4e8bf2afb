/* Version of the database the client checks at sign-in. Only for the demo for now: the database update script
   that the program carries ends with this very statement and will take this over. */

SET AUTODDL ON;

EXECUTE PROCEDURE RSP_SETSETTING('ClientVersion', 1, '2.3.02.09.280116', NULL, NULL, NULL);

COMMIT WORK;
