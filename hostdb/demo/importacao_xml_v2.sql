-- The older layouts of the supplier-XML import ("Importação XML" on the host's window): company 1 fetches the
-- NF-e 3.10 of key 35261297800000000108550010000928011928000013 of the demo supplier 97800 from the document
-- manager, which opens "Importação de XML CTe 2.00 e NFe 3.10"; its category 97800 maps TRS-01 and CFOP 6101 as
-- for the current layout. A carrier's CT-e 2.00 of three value components (tests/purchasing/data/cte200_frete.xml,
-- by file or copied into a folder for the folder import) opens the same form: in the freight category 97801 each
-- component takes the freight item learned under its name.
INSERT INTO TALVO_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CHAVE, ARQUIVO_ZIP_NOME, ARQUIVO_XML)
VALUES (92800, '35261297800000000108550010000928011928000013', NULL, '<?xml version="1.0" encoding="UTF-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="3.10">
  <NFe>
    <infNFe Id="NFe35261297800000000108550010000928011928000013" versao="3.10">
      <ide>
        <cUF>35</cUF><cNF>92800001</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie>
        <nNF>92801</nNF><dhEmi>2026-12-10T09:15:00-03:00</dhEmi><tpNF>1</tpNF><idDest>2</idDest>
        <tpAmb>1</tpAmb><finNFe>1</finNFe>
      </ide>
      <emit>
        <CNPJ>97800000000108</CNPJ><xNome>Charqueada Exemplo do Sul Ltda</xNome>
        <enderEmit><xMun>Lugar Nenhum</xMun><UF>SP</UF></enderEmit><IE>978000001</IE><CRT>3</CRT>
      </emit>
      <dest>
        <CNPJ>12345678000195</CNPJ><xNome>Frigorifico Demonstracao Ltda</xNome>
        <enderDest><xMun>Campo Grande</xMun><UF>MS</UF></enderDest>
      </dest>
      <det nItem="1">
        <prod>
          <cProd>TRS-01</cProd><cEAN>SEM GTIN</cEAN><xProd>TRASEIRO BOVINO RESFRIADO</xProd><NCM>02013000</NCM>
          <CFOP>6101</CFOP><uCom>KG</uCom><qCom>100.0000</qCom><vUnCom>1.0000000000</vUnCom><vProd>100.00</vProd>
          <uTrib>KG</uTrib><qTrib>100.0000</qTrib><vUnTrib>1.0000000000</vUnTrib><vDesc>10.00</vDesc>
          <vOutro>5.00</vOutro><indTot>1</indTot><xPed>2026/15</xPed>
        </prod>
        <imposto>
          <ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>95.00</vBC><pICMS>12.0000</pICMS><vICMS>11.40</vICMS></ICMS00></ICMS>
          <IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>95.00</vBC><pIPI>10.0000</pIPI><vIPI>9.50</vIPI></IPITrib></IPI>
          <PIS><PISAliq><CST>01</CST><vBC>95.00</vBC><pPIS>1.6500</pPIS><vPIS>1.57</vPIS></PISAliq></PIS>
          <COFINS><COFINSAliq><CST>01</CST><vBC>95.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>7.22</vCOFINS></COFINSAliq></COFINS>
        </imposto>
      </det>
      <det nItem="2">
        <prod>
          <cProd>MIU-07</cProd><cEAN>SEM GTIN</cEAN><xProd>MIUDOS BOVINOS CONGELADOS</xProd><NCM>02062900</NCM>
          <CFOP>6101</CFOP><uCom>CX</uCom><qCom>3.0000</qCom><vUnCom>50.0000000000</vUnCom><vProd>150.00</vProd>
          <uTrib>CX</uTrib><qTrib>3.0000</qTrib><vUnTrib>50.0000000000</vUnTrib><indTot>1</indTot><xPed>2026/15</xPed>
        </prod>
        <imposto>
          <ICMS><ICMS30><orig>0</orig><CST>30</CST><modBCST>4</modBCST><pRedBCST>40.00</pRedBCST><vBCST>90.00</vBCST><pICMSST>12.0000</pICMSST><vICMSST>10.80</vICMSST></ICMS30></ICMS>
          <IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>
          <PIS><PISNT><CST>06</CST></PISNT></PIS>
          <COFINS><COFINSNT><CST>06</CST></COFINSNT></COFINS>
        </imposto>
      </det>
      <total>
        <ICMSTot>
          <vBC>95.00</vBC><vICMS>11.40</vICMS><vICMSDeson>0.00</vICMSDeson><vBCST>90.00</vBCST><vST>10.80</vST>
          <vProd>250.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>10.00</vDesc><vIPI>9.50</vIPI>
          <vPIS>1.57</vPIS><vCOFINS>7.22</vCOFINS><vOutro>5.00</vOutro><vNF>265.30</vNF>
        </ICMSTot>
      </total>
      <transp>
        <modFrete>0</modFrete>
        <transporta><CNPJ>97801000000122</CNPJ><xNome>Transportes Exemplo Ltda</xNome><UF>MS</UF></transporta>
        <veicTransp><placa>TLV9780</placa><UF>MS</UF></veicTransp>
        <vol><qVol>1</qVol><esp>PALETE</esp><pesoL>90.000</pesoL><pesoB>95.000</pesoB></vol>
        <vol><qVol>2</qVol><esp>CAIXA</esp><pesoL>15.000</pesoL><pesoB>16.500</pesoB></vol>
      </transp>
      <cobr>
        <fat><nFat>92801</nFat><vOrig>265.30</vOrig><vLiq>265.30</vLiq></fat>
        <dup><nDup>001</nDup><dVenc>2027-01-09</dVenc><vDup>132.65</vDup></dup>
        <dup><nDup>002</nDup><dVenc>2027-02-08</dVenc><vDup>132.65</vDup></dup>
      </cobr>
    </infNFe>
  </NFe>
  <protNFe versao="3.10">
    <infProt><tpAmb>1</tpAmb><chNFe>35261297800000000108550010000928011928000013</chNFe><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>
  </protNFe>
</nfeProc>');
INSERT INTO TALVO_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA,
  MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI,
  CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS)
VALUES (92800, 97801, 'FRETE PESO', 97801, 'UN', '090', 12, '03', 0, '70', 0, 0);
INSERT INTO TALVO_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA,
  MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI,
  CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS)
VALUES (92801, 97801, 'PEDAGIO', 97801, 'UN', '090', 12, '03', 0, '70', 0, 0);
INSERT INTO TALVO_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA,
  MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI,
  CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS)
VALUES (92802, 97801, 'GRIS', 97801, 'UN', '090', 12, '03', 0, '70', 0, 0);

-- The supplier's open purchase order 2026/92810 (document "2026/92810", 40 UN of coarse salt, 12 received) that
-- the V2 form's order search ("..." beside the order memo) offers for the NF-e 3.10.
INSERT INTO TALVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, MASCARA) VALUES (97800, 'Real (XML)', ',0.00');
INSERT INTO TALVO_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (97800, 1, 'Insumos (XML)');
INSERT INTO TALVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL, SITUACAO, UNIDADE_MEDIDA_PRINCIPAL,
  CODIGO_UNIDADE_MEDIDA, APLICACAO_DIRETA, CODIGO_FAMILIA, CODIGO_GRUPO)
VALUES (97803, 'SAL GROSSO PARA CHARQUE', 'M', 'D', 'UN', 'UN', 0, 97800, 1);
-- The order the NF-e's items name (xPed 2026/15), known to the supplier as OC-0015.
INSERT INTO TALVO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR)
VALUES (2026, 15, 'OC-0015', 1, 97800);
INSERT INTO TALVO_MAT.PROCESSO_COMPRA (ANO_PROCESSO, NUMERO_PROCESSO) VALUES (2026, 92810);
INSERT INTO TALVO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA,
  CODIGO_FORNECEDOR, ANO_PROCESSO, NUMERO_PROCESSO, DATA_EMISSAO, PREVISAO_ENTREGA, ENVIADA, APROVADO,
  CODIGO_INDICE, VALOR_TOTAL)
VALUES (2026, 92810, '2026/92810', 1, 97800, 2026, 92810, TRUNC(SYSDATE) - 10, TRUNC(SYSDATE) - 2, 1, 'S', 97800,
        200);
INSERT INTO TALVO_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE,
  QUANTIDADE_RECEBIDA, APROVADO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA)
VALUES (92810, 2026, 92810, 97803, 40, 12, 1, 5, 200, 'UN');
