-- Route-planner return at Ravex, on branch 86 (layout "X"): the branch's Ravex API row 98950 with its login
-- and planner resources, the fetch window starting yesterday at 06:00; orders 98951 and 98952, not yet on a
-- manifest, and cancelled order 98953, planned by Ravex on one route carried by truck RVX-9850. The host
-- points the row at its loopback Ravex, which plans those orders on its route 98986, and gives it the account's password at
-- start. "Roteirização Ravex..." of the host's window opens the branch's routing.
INSERT INTO TALVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, RAMO_ATIVIDADE, UF, CIDADE, CODIGO_PAIS, CGC,
  CEP, ENDERECO, NUMERO, BAIRRO, TIPO_PESSOA, INSCRICAO_ESTADUAL)
VALUES (86, 'Frigorífico Demonstração Filial Roteirização', 'Filial Roteirização', 'FRIG', 'MS', 'Campo Grande',
  55, '11.222.333/0086-70', '79000-000', 'Rua dos Ipês', '986', 'Centro', 'J', '283986001');
-- The branch's notes written before it (the monitoring demo's manifest 92500) get their keys now.
UPDATE TALVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = (
  SELECT TALVO_MAT.CHAVE_ACESSO_NFE(N.SEQUENCIAL_NOTA_SAIDA, 'S') FROM TALVO_MAT.NOTA_SAIDA N
   WHERE N.ID_NOTA_FISCAL = TALVO_NFE.NOTA_FISCAL.ID_NOTA_FISCAL AND ROWNUM = 1)
WHERE CHAVE_ACESSO IS NULL
  AND EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA N WHERE N.ID_NOTA_FISCAL = TALVO_NFE.NOTA_FISCAL.ID_NOTA_FISCAL
                 AND N.CODIGO_EMPRESA = 86 AND N.DATA_EMISSAO IS NOT NULL);
INSERT INTO TALVO_VEN.PARAMETROS (CODIGO_EMPRESA, DISTRIBUICAO_ZIDOVUVE, TIPO_NOME_CLIENTE, VERSAO_XML_NFE, SERIE, ESPECIE,
  UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO, ID_API_RAVEX, FRETE_PADRAO)
VALUES (86, 'N', 'R', '4.00', '1', 'NFE', 1, 'X', 98950, '0');
INSERT INTO TALVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO)
VALUES (98950, 'Ravex', NULL, 'talvo@ravex');
INSERT INTO TALVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE,
  PONTEIRO_INTEGRACAO)
SELECT 98950 + N, 98950, DECODE(N, 1, 'Authenticate', 2, 'obterRotas', 3, 'obterItensRota', 4, 'cancelarRota',
  'cancelarPedido'),
  DECODE(N, 1, '/token', 2, '/api/roteirizacao/rotas?', 3, '/api/roteirizacao/rotas/:id_rota/itens',
  4, '/api/roteirizacao/:roteiro_integracao_ravex/cancelar', '/api/roteirizacao/:roteiro_integracao_ravex/pedidos/cancelar'),
  TO_CHAR(TRUNC(SYSDATE) - 1 + 6 / 24, 'DD/MM/YYYY HH24:MI:SS')
FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL UNION ALL SELECT 4 FROM DUAL
      UNION ALL SELECT 5 FROM DUAL) R;

INSERT INTO TALVO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, PLACA, NUMERO_PLACA, UF_PLACA, CAPACIDADE_CARGA,
  ATIVO_INATIVO)
VALUES (98950, 'Caminhão roteirizado Ravex', 'RVX9850', 'RVX 9850', 'MS', 14000, 'A');

INSERT INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO,
  ID_ESPECIE_COBRANCA, CODIGO_MODALIDADE_FRETE, SITUACAO, REENTREGA, ORDEM_CARREGAMENTO, DATA_PEDIDO)
SELECT 98950 + K, 98950 + K, 86, 501, 1, 1, 0, DECODE(K, 3, 'C', 'A'), 0, K, TRUNC(SYSDATE) - 1
FROM (SELECT 1 K FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL) Q;
