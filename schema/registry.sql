/* The settings tree of the system and of every company database: TIPO 'L'
   holds other nodes, 'V' holds VALOR; PADRE_ID 0 at the root. */

CREATE TABLE REGISTRY (
  ELEMENTO_ID      INTEGER NOT NULL,
  NOMBRE           VARCHAR(50) NOT NULL,
  TIPO             CHAR(1) NOT NULL,
  PADRE_ID         INTEGER DEFAULT 0 NOT NULL,
  VALOR            VARCHAR(1000),
  CONSTRAINT REGISTRY_PK PRIMARY KEY (ELEMENTO_ID),
  CONSTRAINT REGISTRY_AK1 UNIQUE (PADRE_ID, NOMBRE)
);

COMMIT;
