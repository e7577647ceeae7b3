/* Users of the installation. SYSDBA is the administrator; JPEREZ and MLOPEZ
   may open only the companies linked to them; VENTAS is a group. The
   companies and their links are written by the fixture tool. */

SET GENERATOR ID_CATALOGOS TO 1000;

INSERT INTO USUARIOS (USUARIO_ID, NOMBRE, NOMBRE_COMPLETO, TIPO, ACCESO_EMPRESAS, ES_ADMIN)
VALUES (1, 'SYSDBA', 'Administrador del sistema', 'U', 'T', 'S');
INSERT INTO USUARIOS (USUARIO_ID, NOMBRE, NOMBRE_COMPLETO, TIPO, ACCESO_EMPRESAS, ES_ADMIN)
VALUES (2, 'JPEREZ', 'Juan Pérez Hernández', 'U', 'L', 'N');
INSERT INTO USUARIOS (USUARIO_ID, NOMBRE, NOMBRE_COMPLETO, TIPO, ACCESO_EMPRESAS, ES_ADMIN)
VALUES (3, 'MLOPEZ', 'María López Ramírez', 'U', 'L', 'N');
INSERT INTO USUARIOS (USUARIO_ID, NOMBRE, NOMBRE_COMPLETO, TIPO, ACCESO_EMPRESAS, ES_ADMIN)
VALUES (4, 'VENTAS', 'Grupo de ventas', 'G', 'L', 'N');

COMMIT;
