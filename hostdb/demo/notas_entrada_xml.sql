-- Supplier NF-e XML of purchase invoices, exported by the list's "XML" button ("Exportar XML em pasta local"):
-- 97650 (company 1, entered today, open) and 97651 (company 2, entered today, closed) hold their stored XML, as does
-- 63001 (entered yesterday). Company 1 exports into /tmp/talvo-demo/xml-notas-entrada/<its CNPJ's digits>/yyyy-mm;
-- exporting again leaves the files already there untouched.
INSERT INTO TALVO_FIS.PARAMETRO_LIVROS (CODIGO_EMPRESA, CAMINHO_BASE) VALUES (1, '/tmp/talvo-demo/xml-notas-entrada');

INSERT INTO TALVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO,
  DATA_ENTRADA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_INDICE, ORIGEM, SITUACAO, TOTAL_PRODUTOS,
  VALOR_TOTAL, TIPO_FRETE, CONFERIDA, IMPORTADA, CHAVE_ACESSO_NFE)
SELECT 97649 + N, N, 97649 + N, '1', 'NFE', TRUNC(SYSDATE) - 1, TRUNC(SYSDATE), 63001, 63001, 1, 'M',
       DECODE(N, 1, 'A', 'F'), 700 * N, 700 * N, 'C', 'N', 1, '50' || LPAD(97649 + N, 42, '0')
  FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL) P;

INSERT INTO TALVO_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CHAVE, ARQUIVO_ZIP_NOME, ARQUIVO_XML)
SELECT 97649 + N, '50' || LPAD(DECODE(N, 3, 63001, 97649 + N), 42, '0'), NULL,
       '<nfeProc versao="4.00"><NFe><infNFe Id="NFe50' || LPAD(DECODE(N, 3, 63001, 97649 + N), 42, '0') ||
       '" versao="4.00"/></NFe></nfeProc>'
  FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL) P;

-- The manifestation history of invoice 63001's key: clicking its "MDe" cell on the list lists these two events
-- newest first (and the demo's earlier confirmation) with the service's answer below.
INSERT INTO TALVO_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, TIPO_EVENTO, DATA_EVENTO, USUARIO,
  JUSTIFICATIVA, WEBSERVICE_RETORNO)
SELECT 97649 + N, '50' || LPAD(63001, 42, '0'), DECODE(N, 1, 'CC', '1'), TRUNC(SYSDATE) - 2 + N, 'OPERADOR', NULL,
       DECODE(N, 1, 'AUTORIZADA|Evento registrado: Ciência da Operação', 'AUTORIZADA|Evento registrado: Confirmação da Operação')
  FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL) P;
