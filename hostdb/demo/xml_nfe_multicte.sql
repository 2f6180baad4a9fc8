-- The Multi CT-e demo's NF-e records (multicte*.sql) name their recipient as the note's customer is registered,
-- last of the demo so that the customer is in.
UPDATE TALVO_NFE.NOTA_FISCAL NF
   SET (ID_ENTIDADE_DEST, NOME_DEST, CNPJ_CPF_DEST, LOGRADOURO_DEST, NUMERO_DEST, BAIRRO_DEST, CEP_DEST,
        CODIGO_MUNICIPIO_DEST, MUNICIPIO_DEST, INSCRICAO_ESTADUAL_DEST, TIPO_DEST) =
       (SELECT V.ID_ENTIDADE_DEST, V.NOME_DEST, V.CNPJ_CPF_DEST, V.ENDERECO_DEST, V.NUMERO_DEST, V.BAIRRO_DEST, V.CEP_DEST,
               V.CODIGO_MUNICIPIO_DEST, V.MUNICIPIO_DEST, V.INSCRICAO_ESTADUAL_DEST, C.TIPO_PESSOA
          FROM TALVO_NFE.VW_NFE2 V JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = V.CODIGO_CLIENTE
         WHERE V.ID_NOTA = NF.ID_NOTA_FISCAL)
 WHERE NF.ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO IN (9750, 92400, 99000));

-- The stored XML of the Multi CT-e demo's NF-e 92421 and 92422 (multicte_importacao.sql), last of the demo so
-- that every row their text reads is in: the document the manager authorised for the note's text, stamped on
-- the emitter's clock (its state's time zone). The signed element stands on one line, its SHA-1 digest in the
-- signature and in the protocol; the manager holds no private key, so the signature value and the certificate
-- are digests as well.
DECLARE
  V_ITENS  VARCHAR2(32767);
  V_INF    VARCHAR2(32767);
  V_DIGEST VARCHAR2(28);
  V_ASSINA VARCHAR2(28);
  V_CERT   VARCHAR2(28);
BEGIN
  FOR NOTA IN (SELECT V.ID_NOTA, NF.CHAVE_ACESSO, NF.NUMERO_PROTOCOLO, NF.FORMA_EMISSAO, V.SERIE, V.NUMERO_DOCUMENTO,
                   SUBSTR(V.NATUREZA_OPERACAO, 1, 60) NAT_OP, V.CODIGO_MUNICIPIO_EMIT, V.CODIGO_MUNICIPIO_DEST,
                   V.DATA_HORA_EMISSAO || Z.FUSO_HORARIO DH_EMI, V.DATA_HORA_SAIDA_ENTRADA || Z.FUSO_HORARIO DH_SAI,
                   REPLACE(TO_CHAR(NF.DATA_AUTORIZACAO, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') || Z.FUSO_HORARIO DH_RECBTO,
                   TALVO.CODIGO_UF_IBGE(E.UF) C_UF, NVL(E.IDENTIFICACAO_AMBIENTE_NFE, 2) TP_AMB,
                   VP.VERSAO_PROCESSO_EMISSAO_NFE VER_PROC, TALVO.SO_NUMERO(E.CGC) CNPJ_EMIT, E.RAZAO_SOCIAL,
                   E.NOME_FANTASIA, E.ENDERECO, E.NUMERO, E.BAIRRO, E.CIDADE, E.UF, TALVO.SO_NUMERO(E.CEP) CEP,
                   TALVO.SO_NUMERO(E.INSCRICAO_ESTADUAL) IE, NVL(P.REGIME_TRIBUTARIO, 3) CRT,
                   TALVO.SO_NUMERO(V.CNPJ_CPF_DEST) CNPJ_DEST,
                   DECODE(NVL(E.IDENTIFICACAO_AMBIENTE_NFE, 2), 2, 'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL',
                          V.NOME_DEST) NOME_DEST,
                   V.ENDERECO_DEST, V.NUMERO_DEST, V.BAIRRO_DEST, V.MUNICIPIO_DEST, V.UF_DEST, TALVO.SO_NUMERO(V.CEP_DEST) CEP_DEST,
                   TALVO.SO_NUMERO(V.TELEFONE_DEST) FONE_DEST, TALVO.SO_NUMERO(V.INSCRICAO_ESTADUAL_DEST) IE_DEST,
                   TO_CHAR(NVL(V.TOTAL_PRODUTOS, 0), 'FM999999999999990.00') V_PROD,
                   TO_CHAR(NVL(V.VALOR_TOTAL, 0), 'FM999999999999990.00') V_NF,
                   TO_CHAR(NVL(V.VALOR_TOTAL_TRIBUTOS, 0), 'FM999999999999990.00') V_TOT_TRIB,
                   V.MODALIDADE_FRETE, UPPER(REPLACE(V.PLACA, '-', '')) PLACA, V.UF_PLACA,
                   UPPER(REPLACE(V.PLACA_REBOQUE, '-', '')) PLACA_REBOQUE, V.UF_PLACA_REBOQUE,
                   TO_CHAR(V.PESO_LIQUIDO, 'FM999999999990.000') PESO_L, TO_CHAR(V.PESO_BRUTO, 'FM999999999990.000') PESO_B,
                   V.NUMERO_LACRE,
                   NVL(NF.FORMA_PGTO_SEFAZ, DECODE(EC.TIPO, 'AV', '01', 'CH', '02', 'CA', '05', 'CO', '15', '99')) T_PAG
              FROM TALVO_NFE.VW_NFE2 V
              JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = V.ID_NOTA
              JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = V.CODIGO_EMPRESA
              JOIN TALVO_MAT.ESTADO Z ON Z.UF = E.UF
              JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = V.ID_NOTA
              JOIN TALVO_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO
              JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PD.ID_ESPECIE_COBRANCA
              LEFT JOIN TALVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA
              LEFT JOIN TALVO_VEN.PARAMETROS VP ON VP.CODIGO_EMPRESA = E.CODIGO_EMPRESA
             WHERE V.ID_NOTA IN (92401, 92402)) LOOP
    V_ITENS := NULL;
    FOR ITEM IN (SELECT ROWNUM N_ITEM, X.*
                   FROM (SELECT I.CODIGO_PRODUTO, I.DESCRICAO, TALVO.SO_NUMERO(I.NCM) NCM, I.CFOP, I.UNIDADE_MEDIDA,
                                TO_CHAR(I.QUANTIDADE, 'FM99999999990.0000') QUANTIDADE, I.VALOR_UNITARIO,
                                TO_CHAR(I.TOTAL_ITEM, 'FM999999999999990.00') TOTAL_ITEM,
                                SUBSTR(I.CST_ICMS, 1, 1) ORIGEM, SUBSTR(I.CST_ICMS, 2, 2) CST, I.CST_PIS, I.CST_COFINS,
                                TO_CHAR(NVL(I.VALOR_TOTAL_TRIBUTOS, 0), 'FM999999999999990.00') V_TOT_TRIB
                           FROM TALVO_NFE.VW_ITEM_NFE2 I WHERE I.ID_NOTA = NOTA.ID_NOTA ORDER BY I.ID_ITEM_NOTA) X) LOOP
      V_ITENS := V_ITENS || '<det nItem="' || ITEM.N_ITEM || '"><prod><cProd>' || ITEM.CODIGO_PRODUTO
        || '</cProd><cEAN>SEM GTIN</cEAN><xProd>' || ITEM.DESCRICAO || '</xProd><NCM>' || ITEM.NCM || '</NCM><CFOP>' || ITEM.CFOP
        || '</CFOP><uCom>' || ITEM.UNIDADE_MEDIDA || '</uCom><qCom>' || ITEM.QUANTIDADE || '</qCom><vUnCom>' || ITEM.VALOR_UNITARIO
        || '</vUnCom><vProd>' || ITEM.TOTAL_ITEM || '</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>' || ITEM.UNIDADE_MEDIDA
        || '</uTrib><qTrib>' || ITEM.QUANTIDADE || '</qTrib><vUnTrib>' || ITEM.VALOR_UNITARIO || '</vUnTrib><indTot>1</indTot>'
        || '</prod><imposto><vTotTrib>' || ITEM.V_TOT_TRIB || '</vTotTrib><ICMS><ICMS40><orig>' || ITEM.ORIGEM || '</orig><CST>'
        || ITEM.CST || '</CST></ICMS40></ICMS><PIS><PISNT><CST>' || ITEM.CST_PIS || '</CST></PISNT></PIS><COFINS><COFINSNT><CST>'
        || ITEM.CST_COFINS || '</CST></COFINSNT></COFINS></imposto></det>';
    END LOOP;
    V_INF := '<infNFe versao="4.00" Id="NFe' || NOTA.CHAVE_ACESSO || '"><ide><cUF>' || NOTA.C_UF || '</cUF><cNF>'
      || SUBSTR(NOTA.CHAVE_ACESSO, 36, 8) || '</cNF><natOp>' || NOTA.NAT_OP || '</natOp><mod>55</mod><serie>' || NOTA.SERIE
      || '</serie><nNF>' || NOTA.NUMERO_DOCUMENTO || '</nNF><dhEmi>' || NOTA.DH_EMI || '</dhEmi><dhSaiEnt>' || NOTA.DH_SAI
      || '</dhSaiEnt><tpNF>1</tpNF><idDest>1</idDest><cMunFG>' || NOTA.CODIGO_MUNICIPIO_EMIT || '</cMunFG><tpImp>1</tpImp><tpEmis>'
      || NOTA.FORMA_EMISSAO || '</tpEmis><cDV>' || SUBSTR(NOTA.CHAVE_ACESSO, 44, 1) || '</cDV><tpAmb>' || NOTA.TP_AMB
      || '</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>9</indPres><procEmi>0</procEmi><verProc>' || NOTA.VER_PROC
      || '</verProc></ide><emit><CNPJ>' || NOTA.CNPJ_EMIT || '</CNPJ><xNome>' || NOTA.RAZAO_SOCIAL || '</xNome><xFant>'
      || NOTA.NOME_FANTASIA || '</xFant><enderEmit><xLgr>' || NOTA.ENDERECO || '</xLgr><nro>' || NOTA.NUMERO || '</nro><xBairro>'
      || NOTA.BAIRRO || '</xBairro><cMun>' || NOTA.CODIGO_MUNICIPIO_EMIT || '</cMun><xMun>' || NOTA.CIDADE || '</xMun><UF>' || NOTA.UF
      || '</UF><CEP>' || NOTA.CEP || '</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>' || NOTA.IE || '</IE><CRT>'
      || NOTA.CRT || '</CRT></emit><dest><CNPJ>' || NOTA.CNPJ_DEST || '</CNPJ><xNome>' || NOTA.NOME_DEST || '</xNome><enderDest><xLgr>'
      || NOTA.ENDERECO_DEST || '</xLgr><nro>' || NOTA.NUMERO_DEST || '</nro><xBairro>' || NOTA.BAIRRO_DEST || '</xBairro><cMun>'
      || NOTA.CODIGO_MUNICIPIO_DEST || '</cMun><xMun>' || NOTA.MUNICIPIO_DEST || '</xMun><UF>' || NOTA.UF_DEST || '</UF><CEP>'
      || NOTA.CEP_DEST || '</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>' || NOTA.FONE_DEST || '</fone></enderDest>'
      || '<indIEDest>1</indIEDest><IE>' || NOTA.IE_DEST || '</IE></dest>' || V_ITENS
      || '<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>'
      || '<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>' || NOTA.V_PROD || '</vProd><vFrete>0.00</vFrete>'
      || '<vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS>'
      || '<vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>' || NOTA.V_NF || '</vNF><vTotTrib>' || NOTA.V_TOT_TRIB
      || '</vTotTrib></ICMSTot></total><transp><modFrete>' || NOTA.MODALIDADE_FRETE || '</modFrete><veicTransp><placa>'
      || NOTA.PLACA || '</placa><UF>' || NOTA.UF_PLACA || '</UF></veicTransp><reboque><placa>' || NOTA.PLACA_REBOQUE || '</placa><UF>'
      || NOTA.UF_PLACA_REBOQUE || '</UF></reboque><vol><pesoL>' || NOTA.PESO_L || '</pesoL><pesoB>' || NOTA.PESO_B
      || '</pesoB><lacres><nLacre>' || NOTA.NUMERO_LACRE || '</nLacre></lacres></vol></transp><pag><detPag><tPag>' || NOTA.T_PAG
      || '</tPag><vPag>' || DECODE(NOTA.T_PAG, '90', '0.00', NOTA.V_NF) || '</vPag></detPag></pag></infNFe>';
    SELECT UTL_RAW.CAST_TO_VARCHAR2(UTL_ENCODE.BASE64_ENCODE(STANDARD_HASH(V_INF, 'SHA1'))) INTO V_DIGEST FROM DUAL;
    SELECT UTL_RAW.CAST_TO_VARCHAR2(UTL_ENCODE.BASE64_ENCODE(STANDARD_HASH(V_DIGEST || 'NFe' || NOTA.CHAVE_ACESSO, 'SHA1'))),
           UTL_RAW.CAST_TO_VARCHAR2(UTL_ENCODE.BASE64_ENCODE(STANDARD_HASH('certificado NFe' || NOTA.CHAVE_ACESSO, 'SHA1')))
      INTO V_ASSINA, V_CERT FROM DUAL;
    UPDATE TALVO_NFE.NOTA_FISCAL
       SET ARQUIVO_NFE = '<?xml version="1.0" encoding="UTF-8"?><nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" '
             || 'versao="4.00"><NFe xmlns="http://www.portalfiscal.inf.br/nfe">' || V_INF
             || '<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo><CanonicalizationMethod '
             || 'Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/><SignatureMethod '
             || 'Algorithm="http://www.w3.org/2000/09/xmldsig#rsa-sha1"/><Reference URI="#NFe' || NOTA.CHAVE_ACESSO
             || '"><Transforms><Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/><Transform '
             || 'Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/></Transforms><DigestMethod '
             || 'Algorithm="http://www.w3.org/2000/09/xmldsig#sha1"/><DigestValue>' || V_DIGEST
             || '</DigestValue></Reference></SignedInfo><SignatureValue>' || V_ASSINA || '</SignatureValue><KeyInfo>'
             || '<X509Data><X509Certificate>' || V_CERT || '</X509Certificate></X509Data></KeyInfo></Signature></NFe>'
             || '<protNFe versao="4.00"><infProt><tpAmb>' || NOTA.TP_AMB || '</tpAmb><verAplic>MANAGER-LOCAL-1.0</verAplic>'
             || '<chNFe>' || NOTA.CHAVE_ACESSO || '</chNFe><dhRecbto>' || NOTA.DH_RECBTO || '</dhRecbto><nProt>'
             || NOTA.NUMERO_PROTOCOLO || '</nProt><digVal>' || V_DIGEST || '</digVal><cStat>100</cStat><xMotivo>Autorizado o '
             || 'uso da NF-e</xMotivo></infProt></protNFe></nfeProc>'
     WHERE ID_NOTA_FISCAL = NOTA.ID_NOTA;
  END LOOP;
END;
/
