-- Schema TALVO_GER: general registers shared by the areas: the budget commitments a title books to.

CREATE TABLE TALVO_GER.EMPENHO (
  CODIGO_EMPENHO NUMBER(10) PRIMARY KEY,
  DESCRICAO      VARCHAR2(100),
  ATIVO NUMBER(1) DEFAULT 1,
  TIPO_EMPENHO_FINANCEIRO NUMBER(1) DEFAULT 1,
  CODIGO_GRUPO_EMPENHO NUMBER(10)
);

-- Cost objects the freight titles are booked to.
CREATE TABLE TALVO_GER.OBJETO_CUSTO (
  CODIGO_OBJETO_CUSTO NUMBER(10) PRIMARY KEY,
  DESCRICAO           VARCHAR2(100),
  ATIVO               NUMBER(1) DEFAULT 1
);

-- Groups of commitments; the freight titles take those of kind 'R' (revenue) or 'I'.
CREATE TABLE TALVO_GER.GRUPO_EMPENHO (
  CODIGO_GRUPO_EMPENHO NUMBER(10) PRIMARY KEY,
  DESCRICAO            VARCHAR2(100),
  TIPO                 VARCHAR2(1)
);
