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

-- The commitments a company books to each cost object (and the ledger account of the pair), the
-- staff that may use a cost object, and the apportionment tables with their percentages.
CREATE TABLE TALVO_GER.EMPENHO_CONTA (
  CODIGO_EMPENHO      NUMBER(10) NOT NULL,
  CODIGO_EMPRESA      NUMBER(5) NOT NULL,
  CODIGO_OBJETO_CUSTO NUMBER(10) NOT NULL,
  CONTA               NUMBER(10),
  PRIMARY KEY (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO)
);
CREATE TABLE TALVO_GER.OBJETO_CUSTO_FUNCIONARIO (
  CODIGO_OBJETO_CUSTO NUMBER(10) NOT NULL,
  CODIGO_FUNCIONARIO  NUMBER(10) NOT NULL,
  PRIMARY KEY (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO)
);
CREATE TABLE TALVO_GER.TABELA_RATEIO (
  ID_TABELA_RATEIO NUMBER(10) PRIMARY KEY,
  DESCRICAO        VARCHAR2(100)
);
CREATE TABLE TALVO_GER.TABELA_RATEIO_ITEM (
  ID_TABELA_RATEIO_ITEM NUMBER(10) PRIMARY KEY,
  ID_TABELA_RATEIO      NUMBER(10) NOT NULL,
  CODIGO_EMPENHO        NUMBER(10),
  CODIGO_OBJETO_CUSTO   NUMBER(10),
  PERCENTUAL            NUMBER(7,4)
);
-- The approval authorities of a kind and the employees who approve ('A') or vise ('V') in each.
CREATE TABLE TALVO_GER.ALCADA (
  ID_ALCADA      NUMBER(10) PRIMARY KEY,
  ID_TIPO_ALCADA NUMBER(10)
);
CREATE TABLE TALVO_GER.ALCADA_HIERARQUIA (
  ID_ALCADA_HIERARQUIA NUMBER(10) PRIMARY KEY,
  ID_ALCADA            NUMBER(10) NOT NULL,
  CODIGO_FUNCIONARIO   NUMBER(10),
  TIPO                 VARCHAR2(1)
);

-- Invoice settlements of a receivable waiting for approval ('P').
CREATE TABLE TALVO_GER.RECEBIMENTO_FATURA_WF (
  ID_RECEBIMENTO_FATURA_WF  NUMBER(10) PRIMARY KEY,
  SEQUENCIAL_TITULO_RECEBER NUMBER(10) NOT NULL,
  CODIGO_TIPO_BAIXA         NUMBER(5),
  VALOR_BRUTO               NUMBER(12,2),
  VALOR_LIQUIDO             NUMBER(12,2),
  ACRESCIMO1                NUMBER(8,2),
  ACRESCIMO2                NUMBER(8,2),
  DESCONTO1                 NUMBER(8,2),
  DESCONTO2                 NUMBER(8,2),
  DATA                      DATE,
  OBSERVACAO                VARCHAR2(512),
  SITUACAO                  VARCHAR2(1)
);

-- Who wrote a settlement waiting for approval and when, its quotation, retention voucher, payment date
-- and invoice.
ALTER TABLE TALVO_GER.RECEBIMENTO_FATURA_WF ADD (
  USUARIO                     VARCHAR2(30) DEFAULT USER,
  DATA_CRIACAO                DATE DEFAULT SYSDATE,
  VALOR_COTACAO               NUMBER(14,6),
  NUMERO_COMPROVANTE_RETENCAO VARCHAR2(50),
  DATA_PAGAMENTO              DATE,
  NUMERO_FATURA               VARCHAR2(30)
);
-- The ledger account a commitment books to (a trip expense's account finds its commitment).
ALTER TABLE TALVO_GER.EMPENHO ADD (CODIGO_CONTA_CONTABIL NUMBER(10));
-- The approval workflows by the table they serve (1: purchase invoices).
CREATE TABLE TALVO_GER.GRUPO_WORKFLOW (
  ID_GRUPO_WORKFLOW NUMBER(10) PRIMARY KEY,
  DESCRICAO         VARCHAR2(60),
  ID_TABELA_BASE    NUMBER(10),
  ATIVO             NUMBER(1) DEFAULT 0
);
