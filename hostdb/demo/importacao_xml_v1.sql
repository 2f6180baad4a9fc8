-- The first layouts of the supplier-XML import ("Importação XML" on the host's window): company 1 fetches the
-- NF-e 2.00 of key 35261297800000000108550010000938011938000010 of the demo supplier 97800 from the document
-- manager, which opens "Importação de XML"; the document carries no dhEmi, so the clerk types the emission date;
-- its category 97800 maps TRS-01, CFOP 6101 and the tax codes as for the current layout, MIU-07 is given a
-- material by the clerk. A carrier's CT-e 1.04 of two value components whose sender lists three notes
-- (tests/purchasing/data/cte104_frete.xml, by file) opens the same form: in the freight category 97801 each
-- component takes the freight item learned under its name.
INSERT INTO TALVO_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CHAVE, ARQUIVO_ZIP_NOME, ARQUIVO_XML)
VALUES (93800, '35261297800000000108550010000938011938000010', NULL, '<?xml version="1.0" encoding="UTF-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="2.00">
  <NFe>
    <infNFe Id="NFe35261297800000000108550010000938011938000010" versao="2.00">
      <ide>
        <cUF>35</cUF><cNF>93800001</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie>
        <nNF>93801</nNF><dEmi>2026-12-10</dEmi><tpNF>1</tpNF><tpAmb>1</tpAmb><finNFe>1</finNFe>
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
          <cProd>TRS-01</cProd><cEAN></cEAN><xProd>TRASEIRO BOVINO RESFRIADO</xProd><NCM>02013000</NCM>
          <CFOP>6101</CFOP><uCom>KG</uCom><qCom>100.0000</qCom><vUnCom>1.0000000000</vUnCom><vProd>100.00</vProd>
          <uTrib>KG</uTrib><qTrib>100.0000</qTrib><vUnTrib>1.0000000000</vUnTrib><indTot>1</indTot>
        </prod>
        <imposto>
          <ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>12.0000</pICMS><vICMS>12.00</vICMS></ICMS00></ICMS>
          <IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>
          <PIS><PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS></PISAliq></PIS>
          <COFINS><COFINSAliq><CST>01</CST><vBC>100.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>7.60</vCOFINS></COFINSAliq></COFINS>
        </imposto>
      </det>
      <det nItem="2">
        <prod>
          <cProd>MIU-07</cProd><cEAN></cEAN><xProd>MIUDOS BOVINOS CONGELADOS</xProd><NCM>02062900</NCM>
          <CFOP>6101</CFOP><uCom>CX</uCom><qCom>3.0000</qCom><vUnCom>50.0000000000</vUnCom><vProd>150.00</vProd>
          <uTrib>CX</uTrib><qTrib>3.0000</qTrib><vUnTrib>50.0000000000</vUnTrib><indTot>1</indTot>
        </prod>
        <imposto>
          <ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>150.00</vBC><pICMS>12.0000</pICMS><vICMS>18.00</vICMS></ICMS00></ICMS>
          <IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>
          <PIS><PISAliq><CST>01</CST><vBC>150.00</vBC><pPIS>1.6500</pPIS><vPIS>2.48</vPIS></PISAliq></PIS>
          <COFINS><COFINSAliq><CST>01</CST><vBC>150.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>11.40</vCOFINS></COFINSAliq></COFINS>
        </imposto>
      </det>
      <total>
        <ICMSTot>
          <vBC>250.00</vBC><vICMS>30.00</vICMS><vBCST>0.00</vBCST><vST>0.00</vST>
          <vProd>250.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>
          <vPIS>4.13</vPIS><vCOFINS>19.00</vCOFINS><vOutro>0.00</vOutro><vNF>250.00</vNF>
        </ICMSTot>
      </total>
      <transp>
        <modFrete>0</modFrete>
        <transporta><CNPJ>97801000000122</CNPJ><xNome>Transportes Exemplo Ltda</xNome><UF>MS</UF></transporta>
        <veicTransp><placa>TLV9780</placa><UF>MS</UF></veicTransp>
        <vol><qVol>1</qVol><esp>PALETE</esp><pesoL>100.000</pesoL><pesoB>105.000</pesoB></vol>
      </transp>
      <cobr>
        <dup><nDup>001</nDup><dVenc>2027-01-09</dVenc><vDup>125.00</vDup></dup>
        <dup><nDup>002</nDup><dVenc>2027-02-08</dVenc><vDup>125.00</vDup></dup>
      </cobr>
    </infNFe>
  </NFe>
  <protNFe versao="2.00">
    <infProt><tpAmb>1</tpAmb><chNFe>35261297800000000108550010000938011938000010</chNFe><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>
  </protNFe>
</nfeProc>');
