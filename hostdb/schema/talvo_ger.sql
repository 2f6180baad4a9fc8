-- Schema TALVO_GER: general registers shared by the areas: the budget commitments a title books to.

CREATE TABLE TALVO_GER.EMPENHO (
  CODIGO_EMPENHO NUMBER(10) PRIMARY KEY,
  DESCRICAO      VARCHAR2(100)
);
