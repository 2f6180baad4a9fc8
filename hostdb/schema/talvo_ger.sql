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

-- Invoice payments of payables waiting for their approval ('P').
CREATE TABLE TALVO_GER.PAGAMENTO_FATURA_WF (
  ID_PAGAMENTO_FATURA_WF  NUMBER(10) PRIMARY KEY,
  SEQUENCIAL_TITULO_PAGAR NUMBER(10) NOT NULL,
  SITUACAO                VARCHAR2(1),
  CODIGO_TIPO_BAIXA       NUMBER(5),
  DATA                    DATE,
  USUARIO                 VARCHAR2(30),
  DATA_CRIACAO            DATE,
  VALOR_BRUTO             NUMBER(15,2),
  VALOR_LIQUIDO           NUMBER(15,2),
  ACRESCIMO1              NUMBER(15,2),
  ACRESCIMO2              NUMBER(15,2),
  DESCONTO1               NUMBER(15,2),
  DESCONTO2               NUMBER(15,2),
  OBSERVACAO              VARCHAR2(200)
);
