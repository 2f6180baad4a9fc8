#pragma once

#include <string>

// SQL pieces the point-of-sale writers share (NFC-e, NF-e of a coupon, CF-e SAT).
namespace U_eDoc::PDV {

inline const char* kCstBaseICMS = "('000','010','020','051','070','090','100','110','120','151','170','190','200','210',"
                                  "'220','251','270','290','900')";
inline const char* kCstST = "('010','030','070','090','110','130','170','190','201','202','210','230','270','290','900')";
inline const char* kCstSimples = "('101','102','201','202','500','900')";
inline const char* kCstNormal = "CPI.ICMS_CST NOT IN ('101','102','103','201','202','203','300','400','500','900')";

// An amount in the layout's format.
inline std::string Valor(const std::string& expressao, int casas = 2)
{
    return "TALVO_PDV.FORMAT_VALOR_NFCE(" + expressao + ", " + std::to_string(casas) + ")";
}

inline std::string Se(const std::string& condicao, const std::string& valor)
{
    return "CASE WHEN " + condicao + " THEN " + valor + " END";
}

// A PIS or COFINS code that carries base, rate and value.
inline std::string ComBase(const std::string& cst)
{
    return "(" + cst + " IN ('01','02') OR " + cst + " NOT IN ('01','02','03','04','06','07','08','09'))";
}

// A receipt paid by card through the terminal and not cancelled there.
inline const char* kRecebimentoTEF =
    "(CR.ORIGEM = 'T' AND EXISTS (SELECT 1 FROM TALVO_PDV.TEF_OPERACAO T WHERE T.ID_CUPOM_RECEBIMENTO = "
    "CR.ID_CUPOM_RECEBIMENTO AND T.TIPO = 'CRT') AND NOT EXISTS (SELECT 1 FROM TALVO_PDV.TEF_OPERACAO T WHERE "
    "T.ID_CUPOM_RECEBIMENTO = CR.ID_CUPOM_RECEBIMENTO AND T.TIPO = 'CNC'))";

// The item's summed discounts and increases, Null when both parts are 0.
inline std::string DescontoItem(const char* alias)
{
    const std::string desconto = "CPI.VALOR_DESCONTO + CPI.VALOR_DESCONTO_VENDA";
    return Se(desconto + " <> 0", Valor(desconto)) + " \"" + alias + "\"";
}

inline std::string AcrescimoItem(const char* alias)
{
    const std::string acrescimo = "CPI.VALOR_ACRESCIMO + CPI.VALOR_ACRESCIMO_VENDA";
    return Se(acrescimo + " <> 0", Valor(acrescimo)) + " \"" + alias + "\"";
}

inline std::string TributosItem(const char* alias)
{
    return Valor("CASE WHEN CPI.VALOR_APROXIMADO_TRIBUTOS > 0 THEN CPI.VALOR_APROXIMADO_TRIBUTOS ELSE "
                 "CPI.VALOR_TOTAL_TRIBUTOS END") +
           " \"" + alias + "\"";
}

inline std::string NcmItem(const char* alias)
{
    return std::string("CASE WHEN CF.NCM = '99' THEN '99' ELSE LPAD(TRIM(REPLACE(CF.NCM, '.', '')), 8, '0') END \"") +
           alias + "\"";
}

// The first line of an answer, without its CR.
inline std::string PrimeiraLinha(const std::string& texto)
{
    std::string linha = texto.substr(0, texto.find('\n'));
    if (!linha.empty() && linha.back() == '\r')
        linha.pop_back();
    return linha;
}

}
