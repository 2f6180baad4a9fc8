-- Schema TALVO_RH: the INSS payment codes a tax payment refers to.

CREATE TABLE TALVO_RH.PARAMETRO_PAGAMENTO_INSS (
  ID_PARAMETRO_PAGAMENTO_INSS NUMBER(10) PRIMARY KEY,
  CODIGO                      NUMBER(5),
  DESCRICAO                   VARCHAR2(500)
);
