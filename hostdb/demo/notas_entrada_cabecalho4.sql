-- A product reception of "Expresso Pantaneiro" (entity 63151) not yet invoiced: on demo freight invoice 63151
-- ("Notas Entrada", "&Altera"), with 63151 typed as the partner, the reception's search button beside "Recepção"
-- offers 63161 alone, and choosing it fills the field.
INSERT INTO TALVO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, TIPO_RECEPCAO, DATA_RECEPCAO, NUMERO_NOTA,
  SERIE, ID_ENTIDADE, NUMERO_NOTA_ENTRADA)
VALUES (63161, 1, 'N', TRUNC(SYSDATE) - 59, 4417, '1', 63151, 88161);
