-- Printing fiscal documents: company 1 prints through the demo manager as PDF (the merged file goes
-- to the print command) and stamps cancelled notes; SUPERVISOR's printer preference; manifest 2801 of
-- yesterday billed with two authorised NF-e (receipts, stubs, "Imprime" and "Preview"). Company 28
-- issues no NF-e: its manifest 2802 has two notes in typing printed on pre-printed forms through the
-- stored layout of their order category (layout 2801 for category 2801).

UPDATE TALVO_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = 1, NFE_TARJA_CANCELADA = 1, IMPRIME_RECIBO_PGTO_ENTREGA = 1
WHERE CODIGO_EMPRESA = 1;

INSERT INTO TALVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, RAZAO_SOCIAL, NOME) VALUES (2801, 2801, 'Supervisor de Faturamento', 'Supervisor');
UPDATE TALVO_RH.FUNCIONARIO SET ID_ENTIDADE = 2801 WHERE USERNAME = 'SUPERVISOR';
INSERT INTO TALVO.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, ID_ENTIDADE)
VALUES (TALVO.SQ_USUARIO_PREFERENCIAS.NEXTVAL, 1, 'Expedição - Laser', 2801);

INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SITUACAO, PLACA_VEICULO, UF_PLACA,
  NUMERO_LACRE, CODIGO_MODALIDADE_FRETE, SEQUENCIAL_TRANSPORTADORA, CODIGO_VEICULO, CODIGO_MOTORISTA,
  VALOR_FRETE)
VALUES (2801, 1, TRUNC(SYSDATE) - 1 + 9 / 24, 'A', 'ABC1D23', 'MS', 'L2801', 0, 801, 901, 951, 0.15);
INSERT INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE,
  SEQUENCIAL_CATEGORIA_PEDIDO, ID_ESPECIE_COBRANCA, CODIGO_MODALIDADE_FRETE, SITUACAO, REENTREGA, DESPESA_ADICIONAL,
  DATA_EMISSAO)
SELECT 2800 + N, 1, 2801, 500 + N, 1, N, 0, 'A', 0, 0, TRUNC(SYSDATE) - 2
FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL) Q;
INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE,
  QUANTIDADE_FATURAR, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, QUANTIDADE_PESO_BRUTO, VALOR_UNITARIO)
SELECT P.SEQUENCIAL_PEDIDO, I.N, (7000 + I.N) * 10, 300 * I.N, 300 * I.N, 300 * I.N, 296.5 * I.N, 301.25 * I.N, 21.4
FROM TALVO_VEN.PEDIDO P, (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL) I
WHERE P.SEQUENCIAL_ROMANEIO = 2801;
INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, ID_LOTE, PESO, QUANTIDADE)
SELECT TALVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL, P.SEQUENCIAL_PEDIDO, I.N, (7000 + I.N) * 10, 'L2801-' || P.SEQUENCIAL_PEDIDO || '-' || I.N, 296.5 * I.N, 1
FROM TALVO_VEN.PEDIDO P, (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL) I
WHERE P.SEQUENCIAL_ROMANEIO = 2801;
BEGIN
  TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO(2801, TRUNC(SYSDATE) - 1);
END;
/
UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', ESPECIE = 'NFe' WHERE SEQUENCIAL_ROMANEIO = 2801;
UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A', DATA_AUTORIZACAO = TRUNC(SYSDATE) - 1 + 10 / 24,
  NUMERO_PROTOCOLO = (SELECT '150' || TO_CHAR(N.DATA_EMISSAO, 'YY') || '1' || LPAD(N.NOTA_SAIDA, 9, '0')
                        FROM TALVO_MAT.NOTA_SAIDA N WHERE N.ID_NOTA_FISCAL = TALVO_NFE.NOTA_FISCAL.ID_NOTA_FISCAL)
WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 2801);

INSERT INTO TALVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE, UF, CIDADE, CODIGO_PAIS, CGC, CEP,
  ENDERECO, NUMERO, BAIRRO, FONE, INSCRICAO_ESTADUAL, TIPO_PESSOA)
VALUES (28, 'Açougue Formulário Contínuo Ltda', 'OUTR', 'MS', 'Dourados', 55, '28.555.777/0001-31', '79800-000',
  'Avenida Marcelino Pires', '2800', 'Centro', '(67) 3421-2800', '283000028', 'J');
INSERT INTO TALVO_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVAR_CONTROLE_DT_FATURAMENTO, PESQUISA_AUTOMATICA_ROMANEIO,
  EXPEDICAO_MANUAL_SIMPLIFICADA, TIPO_NOME_CLIENTE, UTILIZA_NFE)
VALUES (28, 0, 0, 0, 'R', 0);

INSERT INTO TALVO_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO, LAYOUT)
VALUES (2801, 'NOTA FORMULARIO CONTINUO', '{"page": {"width": 180, "height": 180, "margin_top": 8, "margin_left": 8, "margin_right": 8, "margin_bottom": 8}, "pipeline": "RBpp_NotaFiscal", "detail": {"height": 48, "elements": [{"kind": "DBText", "left": 140, "top": 0, "width": 30, "height": 5, "font": {"size": 11, "bold": true}, "field": "NUMERO_DOCUMENTO"}, {"kind": "DBText", "left": 140, "top": 6, "width": 30, "height": 5, "font": {"size": 9, "bold": false}, "field": "DATA_EMISSAO"}, {"kind": "DBText", "left": 0, "top": 14, "width": 110, "height": 5, "font": {"size": 9, "bold": true}, "field": "NOME_CLIENTE"}, {"kind": "DBText", "left": 112, "top": 14, "width": 50, "height": 5, "font": {"size": 9, "bold": false}, "field": "CNPJ_CLIENTE"}, {"kind": "DBText", "left": 0, "top": 20, "width": 110, "height": 5, "font": {"size": 9, "bold": false}, "field": "ENDERECO"}, {"kind": "DBText", "left": 112, "top": 20, "width": 50, "height": 5, "font": {"size": 9, "bold": false}, "field": "INSCRICAO_ESTADUAL"}, {"kind": "DBText", "left": 0, "top": 26, "width": 60, "height": 5, "font": {"size": 9, "bold": false}, "field": "BAIRRO"}, {"kind": "DBText", "left": 62, "top": 26, "width": 60, "height": 5, "font": {"size": 9, "bold": false}, "field": "CIDADE"}, {"kind": "DBText", "left": 124, "top": 26, "width": 10, "height": 5, "font": {"size": 9, "bold": false}, "field": "UF"}, {"kind": "DBText", "left": 0, "top": 32, "width": 80, "height": 5, "font": {"size": 9, "bold": false}, "field": "CONDICAO_PAGAMENTO"}, {"kind": "DBText", "left": 82, "top": 32, "width": 50, "height": 5, "font": {"size": 9, "bold": false}, "field": "DESC_CATEGORIA"}, {"kind": "DBText", "left": 0, "top": 38, "width": 60, "height": 5, "font": {"size": 9, "bold": false}, "field": "TRANSPORTADORA"}, {"kind": "DBText", "left": 62, "top": 38, "width": 30, "height": 5, "font": {"size": 9, "bold": false}, "field": "PLACA_VEICULO"}], "sub_reports": [{"pipeline": "RBpp_ItemNota", "detail": {"height": 5, "elements": [{"kind": "DBText", "left": 0, "top": 0, "width": 18, "height": 5, "font": {"size": 8, "bold": false}, "field": "CODIGO_PRODUTO"}, {"kind": "DBText", "left": 20, "top": 0, "width": 70, "height": 5, "font": {"size": 8, "bold": false}, "field": "DESCRICAO"}, {"kind": "DBText", "left": 92, "top": 0, "width": 10, "height": 5, "font": {"size": 8, "bold": false}, "field": "UNIDADE"}, {"kind": "DBText", "left": 104, "top": 0, "width": 20, "height": 5, "font": {"size": 8, "bold": false}, "field": "QUANTIDADE", "format": "#,0.000"}, {"kind": "DBText", "left": 126, "top": 0, "width": 20, "height": 5, "font": {"size": 8, "bold": false}, "field": "VALOR_UNITARIO", "format": "#,0.00"}, {"kind": "DBText", "left": 148, "top": 0, "width": 22, "height": 5, "font": {"size": 8, "bold": false}, "field": "VALOR_TOTAL", "format": "#,0.00"}]}}]}, "summary": {"height": 20, "elements": [{"kind": "Label", "left": 100, "top": 0, "width": 30, "height": 5, "font": {"size": 9, "bold": true}, "text": "Total:"}, {"kind": "DBText", "left": 130, "top": 0, "width": 34, "height": 5, "font": {"size": 9, "bold": true}, "field": "VALOR_TOTAL"}, {"kind": "Memo", "left": 0, "top": 6, "width": 164, "height": 10, "field": "VALOR_EXTENSO", "word_wrap": true, "font": {"size": 8}}]}}');
INSERT INTO TALVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ID_LAYOUT_NOTA_FISCAL)
VALUES (2801, 'Venda em formulário', 2801);

INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, SITUACAO, PLACA_VEICULO, UF_PLACA,
  NUMERO_LACRE, CODIGO_MODALIDADE_FRETE)
VALUES (2802, 28, TRUNC(SYSDATE) + 9 / 24, 'F', 'DEF2E80', 'MS', 'L2802', 0);
INSERT INTO TALVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE,
  SEQUENCIAL_CATEGORIA_PEDIDO, ID_ESPECIE_COBRANCA, SITUACAO, NUMERO_PEDIDO)
SELECT 2802 + N, 28, 2802, 500 + N, 2801, 1, 'F', 2802 + N FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL) Q;
INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO,
  SEQUENCIAL_ROMANEIO, NOTA_SAIDA, SERIE, ORIGEM, SITUACAO, ESPECIE, DATA_EMISSAO, DATA_SAIDA, TOTAL_PRODUTOS,
  VALOR_TOTAL, QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, PESO_LIQUIDO, PESO_BRUTO, CODIGO_CLIENTE, TIPO_FRETE, FRETE)
SELECT 28800 + N, 28, 28800 + N, 2802 + N, 2802, 2800 + N, '1', 'A', 'G', 'NF', TRUNC(SYSDATE), TRUNC(SYSDATE),
  642 * N, 642 * N, 3 * N, 'CAIXAS', 30 * N, 31.5 * N, 500 + N, 'C', 0
FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL) Q;
INSERT INTO TALVO_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, CODIGO_PRODUTO,
  CODIGO_NATUREZA_OPERACAO, CODIGO_UNIDADE_MEDIDA, TIPO_UNIDADE_MEDIDA, QUANTIDADE, PESO, VALOR_UNITARIO,
  SITUACAO_TRIBUTARIA_ICMS)
SELECT 28800 + N, 28800 + N, 7001, 5101, 'KG', 'P', 30 * N, 30 * N, 21.4, '000'
FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL) Q;
INSERT INTO TALVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, TIPO_DOCUMENTO, ORIGEM, SEQUENCIAL_NOTA,
  CRIACAO_USER, CRIACAO_DATA)
SELECT SEQUENCIAL_NOTA_SAIDA, 'D', 1, 1, 'A', SEQUENCIAL_NOTA_SAIDA, 'OPERADOR', DATA_EMISSAO
FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 2802;
