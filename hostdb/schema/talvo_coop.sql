-- Schema TALVO_COOP: the cooperative's members' rural properties, the recipients some notes
-- deliver to.
CREATE TABLE TALVO_COOP.PROPRIEDADE_RURAL (
  ID_PROPRIEDADE_RURAL NUMBER(10) PRIMARY KEY,
  CODIGO_CLIENTE       NUMBER(10),
  NOME_PROPRIEDADE     VARCHAR2(100),
  ENDERECO             VARCHAR2(100),
  BAIRRO               VARCHAR2(60),
  CGC                  VARCHAR2(18),
  CNPJ                 VARCHAR2(18),
  INSCRICAO_ESTADUAL   VARCHAR2(20),
  INSCRICAO_PRODUTOR   VARCHAR2(20),
  FONE                 VARCHAR2(20),
  CIDADE               VARCHAR2(60),
  CEP                  VARCHAR2(9),
  UF                   VARCHAR2(2)
);

-- The property's telephone, printed by the Brovenza return forms in place of the client's.
ALTER TABLE TALVO_COOP.PROPRIEDADE_RURAL ADD TELEFONE VARCHAR2(20);

-- The entity a rural property belongs to, by which the purchase-invoice print lists a customer's properties.
ALTER TABLE TALVO_COOP.PROPRIEDADE_RURAL ADD ID_ENTIDADE NUMBER(10);
