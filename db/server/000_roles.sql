/* Roles.
   VN_USERS is the role of every ordinary sign-in: it receives the grants on the views and procedures the client
   uses (see 990_grants.sql). Administrators sign in with the built-in role RDB$ADMIN, Firebird 3 ignores a role
   that was not granted, so RDB$ADMIN has to be granted in this database to each administrator account
   (GRANT RDB$ADMIN TO <account>), and every account needs GRANT VN_USERS TO <account>. */

SET AUTODDL ON;

CREATE ROLE VN_USERS;

COMMIT WORK;
