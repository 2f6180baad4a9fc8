-- The supplier-XML import ("Importação XML" on the host's window): company 1 fetches the NF-e 4.00 of key
-- 35261297800000000197550010000978011978000011 from the document manager (the demo's loopback one serves the
-- received documents of TALVO_FIS.MDE_XMLNFE), or reads a carrier's CT-e 3.00 from a file
-- (tests/purchasing/data/cte300_frete.xml). Entry date and category 97800 fill the grid: TRS-01 is learned as
-- material 97800, CFOP 6101 as 2101; category 97801 takes the learned freight item for a CT-e. Material 97802 is
-- blocked.
UPDATE TALVO_NFE.PARAMETROS SET XML_USUARIO = 'importacao', XML_HOST = '127.0.0.1', XML_PORTA = 3901,
       XML_GRUPO = 'FRIGORIFICO', IDENTIFICACAO_AMBIENTE_NFE = 1
 WHERE CODIGO_EMPRESA = 1;

INSERT INTO TALVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, RAZAO_SOCIAL, NOME, CPF_CNPJ, CNPJ_CPF, UF, ATIVA)
VALUES (97800, 97800, 'Charqueada Exemplo do Sul Ltda', 'Charqueada Exemplo do Sul Ltda', '97800000000197',
        '97800000000197', 'SP', 1);
INSERT INTO TALVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, RAZAO_SOCIAL, NOME, CPF_CNPJ, CNPJ_CPF, UF, ATIVA)
VALUES (97801, 97801, 'Transportes Exemplo Ltda', 'Transportes Exemplo Ltda', '97801000000150', '97801000000150',
        'MS', 1);
INSERT INTO TALVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, TIPO_PESSOA, ID_ENTIDADE,
  NATUREZA_ESTABELECIMENTO)
VALUES (97800, 'Charqueada Exemplo do Sul Ltda', '97800000000197', 'SP', 'J', 97800, 2);
INSERT INTO TALVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, TIPO_PESSOA, ID_ENTIDADE)
VALUES (97801, 'Transportes Exemplo Ltda', '97801000000150', 'MS', 'J', 97801);
INSERT INTO TALVO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, ID_ENTIDADE, UF,
  CRITERIO_APROVACAO_PARCELAS)
VALUES (97801, 'Transportes Exemplo Ltda', '97801000000150', 97801, 'MS', 'S');

INSERT INTO TALVO_MAT.CATEGORIA_NOTA_ENTRADA (ID_CATEGORIA_ENTRADA, SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO)
VALUES (97800, 97800, 'Compra de carnes (XML)');
INSERT INTO TALVO_MAT.CATEGORIA_NOTA_ENTRADA (ID_CATEGORIA_ENTRADA, SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, FRETE)
VALUES (97801, 97801, 'Frete sobre compras (XML)', 1);
INSERT INTO TALVO_MAT.CATEGORIA_NOTA_ENTRADA (ID_CATEGORIA_ENTRADA, SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO,
  DEVOLUCAO)
VALUES (97802, 97802, 'Devolução de venda (XML)', 1);

INSERT INTO TALVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL, SITUACAO, UNIDADE_MEDIDA_PRINCIPAL,
  CODIGO_UNIDADE_MEDIDA, APLICACAO_DIRETA)
VALUES (97800, 'TRASEIRO BOVINO RESFRIADO', 'M', 'D', 'KG', 'KG', 0);
INSERT INTO TALVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL, SITUACAO, UNIDADE_MEDIDA_PRINCIPAL,
  CODIGO_UNIDADE_MEDIDA, APLICACAO_DIRETA)
VALUES (97801, 'FRETE SOBRE COMPRAS', 'S', 'D', 'UN', 'UN', 0);
INSERT INTO TALVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL, SITUACAO, UNIDADE_MEDIDA_PRINCIPAL,
  CODIGO_UNIDADE_MEDIDA, APLICACAO_DIRETA)
VALUES (97802, 'EMBALAGEM RETIRADA DE LINHA', 'M', 'B', 'UN', 'UN', 0);

INSERT INTO TALVO_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL)
VALUES ('TRS-01', 97800, 97800);
INSERT INTO TALVO_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE, SEQUENCIAL_CATEGORIA_ENTRADA,
  CODIGO_NATUREZA_OPERACAO_PARA)
VALUES ('6101', 97800, '2101');
INSERT INTO TALVO_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE, SEQUENCIAL_CATEGORIA_ENTRADA,
  CODIGO_NATUREZA_OPERACAO_PARA)
VALUES ('5353', 97801, '1353');
INSERT INTO TALVO_MAT.DEPARA_SITUACAO_TRIBUTARIA (CODIGO_ST_DE, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_PARA)
VALUES ('000', 97800, '090');
INSERT INTO TALVO_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE, SEQUENCIAL_CATEGORIA_ENTRADA,
  CODIGO_SITUACAO_IPI_PARA)
VALUES ('053', 97800, '03');
INSERT INTO TALVO_MAT.DEPARA_ST_PIS_COFINS (CODIGO_ST_PIS_COFINS_DE, SEQUENCIAL_CATEGORIA_ENTRADA,
  CODIGO_ST_PIS_COFINS_PARA)
VALUES ('01', 97800, '50');
INSERT INTO TALVO_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA,
  MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI,
  CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS)
VALUES (97800, 97801, 'FRETE', 97801, 'UN', '090', 12, '03', 0, '70', 0, 0);

INSERT INTO TALVO_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CHAVE, ARQUIVO_ZIP_NOME, ARQUIVO_XML)
VALUES (97800, '35261297800000000197550010000978011978000011', NULL, '<?xml version="1.0" encoding="UTF-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
  <NFe>
    <infNFe Id="NFe35261297800000000197550010000978011978000011" versao="4.00">
      <ide>
        <cUF>35</cUF><cNF>97800001</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie>
        <nNF>97801</nNF><dhEmi>2026-12-10T09:15:00-03:00</dhEmi><tpNF>1</tpNF><idDest>2</idDest>
        <tpAmb>1</tpAmb><finNFe>1</finNFe>
      </ide>
      <emit>
        <CNPJ>97800000000197</CNPJ><xNome>Charqueada Exemplo do Sul Ltda</xNome>
        <enderEmit><xMun>Lugar Nenhum</xMun><UF>SP</UF></enderEmit><IE>978000001</IE><CRT>3</CRT>
      </emit>
      <dest>
        <CNPJ>11222333000181</CNPJ><xNome>Frigorifico Demonstracao Ltda</xNome>
        <enderDest><xMun>Campo Grande</xMun><UF>MS</UF></enderDest>
      </dest>
      <det nItem="1">
        <prod>
          <cProd>TRS-01</cProd><cEAN>SEM GTIN</cEAN><xProd>TRASEIRO BOVINO RESFRIADO</xProd><NCM>02013000</NCM>
          <CFOP>6101</CFOP><uCom>KG</uCom><qCom>100.0000</qCom><vUnCom>1.0000000000</vUnCom><vProd>100.00</vProd>
          <uTrib>KG</uTrib><qTrib>100.0000</qTrib><vUnTrib>1.0000000000</vUnTrib><vDesc>10.00</vDesc>
          <vOutro>5.00</vOutro><indTot>1</indTot>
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
          <uTrib>CX</uTrib><qTrib>3.0000</qTrib><vUnTrib>50.0000000000</vUnTrib><indTot>1</indTot>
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
        <transporta><CNPJ>97801000000150</CNPJ><xNome>Transportes Exemplo Ltda</xNome><UF>MS</UF></transporta>
        <veicTransp><placa>TLV9780</placa><UF>MS</UF></veicTransp>
        <vol><qVol>1</qVol><esp>PALETE</esp><pesoL>90.000</pesoL><pesoB>95.000</pesoB></vol>
        <vol><qVol>2</qVol><esp>CAIXA</esp><pesoL>15.000</pesoL><pesoB>16.500</pesoB></vol>
      </transp>
      <cobr>
        <fat><nFat>97801</nFat><vOrig>265.30</vOrig><vLiq>265.30</vLiq></fat>
        <dup><nDup>001</nDup><dVenc>2027-01-09</dVenc><vDup>132.65</vDup></dup>
        <dup><nDup>002</nDup><dVenc>2027-02-08</dVenc><vDup>132.65</vDup></dup>
      </cobr>
      <pag><detPag><tPag>15</tPag><vPag>265.30</vPag></detPag></pag>
    </infNFe>
  </NFe>
  <protNFe versao="4.00">
    <infProt><tpAmb>1</tpAmb><chNFe>35261297800000000197550010000978011978000011</chNFe><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>
  </protNFe>
</nfeProc>
');
