#include "tests/edoc/LeiauteNFCe.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace edoc::testing {

namespace {

// The values a field of the consumer note may take; the rejection the authoriser gives otherwise.
struct Regra {
    const char* campo;
    std::vector<std::string> aceitos;
    const char* rejeicao;
};

const Regra kRegras[] = {
    {"mod_B06", {"65"}, "Modelo do documento difere de 65"},
    {"tpImp_B21", {"4", "5"}, "Tipo de impressão do DANFE difere de 4 ou 5 para NFC-e"},
    {"tpEmis_B22", {"1", "9"}, "Tipo de emissão inválido para NFC-e"},
    {"idDest_B11a", {"1"}, "NFC-e com operação que não é interna"},
    {"indFinal_B25a", {"1"}, "NFC-e sem indicação de consumidor final"},
    {"indPres_B25b", {"1", "4", "5"}, "Indicador de presença inválido para NFC-e"},
    {"finNFe_B25", {"1"}, "Finalidade de emissão inválida para NFC-e"},
};

// "50.00" -> 5000: the amounts of the text (already checked against the schema's decimal form).
std::int64_t Centavos(const std::string& valor)
{
    std::int64_t centavos = 0;
    int decimais = -1;
    for (const char c : valor) {
        if (c == '.') {
            decimais = 0;
            continue;
        }
        if (decimais >= 2)
            break;
        centavos = centavos * 10 + (c - '0');
        if (decimais >= 0)
            ++decimais;
    }
    for (int d = std::max(decimais, 0); d < 2; ++d)
        centavos *= 10;
    return centavos;
}

std::string Reais(std::int64_t centavos)
{
    const std::string c = std::to_string(centavos % 100);
    return std::to_string(centavos / 100) + "." + (c.size() < 2 ? "0" : "") + c;
}

void ConfereRegras(const BlocoTX2& cupom)
{
    for (const Regra& r : kRegras)
        if (std::find(r.aceitos.begin(), r.aceitos.end(), cupom.Valor(r.campo)) == r.aceitos.end())
            throw CampoRecusado(r.campo, std::string("Rejeição: ") + r.rejeicao + " (" + r.campo + "='" +
                                             cupom.Valor(r.campo) + "')");
    // Goods leave with the buyer, unless delivered to the home.
    if (cupom.Valor("indPres_B25b") != "4" && cupom.Valor("modFrete_X02") != "9")
        throw CampoRecusado("modFrete_X02", "Rejeição: NFC-e com modalidade de frete diferente de 9 (modFrete_X02='" +
                                                cupom.Valor("modFrete_X02") + "')");
    if (!cupom.Valor("IE_E17").empty())
        throw CampoRecusado("IE_E17", "Rejeição: NFC-e com inscrição estadual do destinatário (IE_E17)");
}

void ConfereItens(const BlocoTX2& cupom)
{
    bool primeiro = true;
    for (const BlocoTX2& item : cupom.filhos) {
        if (item.tipo != "ITEM")
            continue;
        if (primeiro && cupom.Valor("tpAmb_B24") == "2" &&
            item.Valor("xProd_I04") != "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
            throw CampoRecusado("xProd_I04", "Rejeição: NFC-e em homologação sem a descrição do primeiro item "
                                             "exigida (xProd_I04)");
        primeiro = false;
    }
}

// What is paid covers the note, and the change is what was paid beyond it.
void ConferePagamentos(const BlocoTX2& cupom)
{
    std::int64_t pago = 0;
    for (const BlocoTX2& parte : cupom.filhos)
        if (parte.tipo == "PARTE=YA")
            pago += Centavos(parte.Valor("vPag_YA03"));
    const std::int64_t troco = Centavos(cupom.Valor("vTroco_YA09"));
    const std::int64_t total = Centavos(cupom.Valor("vNF_W16"));
    if (pago < total)
        throw CampoRecusado("vPag_YA03", "Rejeição: Total pago (" + Reais(pago) + ") menor que o total da NFC-e (" +
                                             Reais(total) + ") (vPag_YA03)");
    if (troco != pago - total)
        throw CampoRecusado("vTroco_YA09", "Rejeição: Valor do troco (" + Reais(troco) +
                                               ") difere do total pago menos o total da NFC-e (" +
                                               Reais(pago - total) + ") (vTroco_YA09)");
}

// The QR code of the third version: online the key, the version and the environment; for a key made
// in offline contingency also the day of emission, the total, the recipient and the signature's digest.
XmlGerado Suplementar(const BlocoTX2& cupom, const std::string& chave, const XmlGerado& infNFe)
{
    const std::string consulta = "http://127.0.0.1/nfce/consulta";
    std::string p = chave + "|3|" + cupom.Valor("tpAmb_B24");
    if (chave[34] == '9') {
        const std::string cpf = cupom.Valor("CPF_E03"), cnpj = cupom.Valor("CNPJ_E02");
        const std::string destinatario = !cnpj.empty() ? cnpj : cpf;
        p += "|" + cupom.Valor("dhEmi_B09").substr(8, 2) + "|" + Reais(Centavos(cupom.Valor("vNF_W16"))) + "|" +
             (!cnpj.empty() ? "1" : !cpf.empty() ? "2" : "") + "|" + destinatario + "|" +
             Digest(UmaLinha(infNFe.xml));
    }
    XmlGerado s;
    AcrescentaLinha(s, "<infNFeSupl>");
    AcrescentaLinha(s, "<qrCode>" + EscapaXml(consulta + "/qrcode?p=" + p) + "</qrCode>");
    AcrescentaLinha(s, "<urlChave>" + consulta + "</urlChave>");
    AcrescentaLinha(s, "</infNFeSupl>");
    return s;
}

// The text as the manager reads it: the recipient written only for a consumer who is identified (the
// writer gives its registration indicator for every coupon), and the change the payment parts give
// standing at the end of the payment group.
BlocoTX2 ComoOManagerLe(BlocoTX2 cupom)
{
    const auto minusculas = [](std::string nome) {
        for (char& c : nome)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return nome;
    };
    if (cupom.Valor("CNPJ_E02").empty() && cupom.Valor("CPF_E03").empty() && cupom.Valor("idEstrangeiro_E03a").empty())
        std::erase_if(cupom.campos, [&](const auto& campo) { return minusculas(campo.first) == "indiedest_e16a"; });
    if (cupom.Valor("vTroco_YA09").empty())
        for (const BlocoTX2& parte : cupom.filhos)
            if (parte.tipo == "PARTE=YA" && !parte.Valor("vTroco_YA09").empty()) {
                cupom.campos.emplace_back("vTroco_YA09", parte.Valor("vTroco_YA09"));
                break;
            }
    return cupom;
}

}

XmlGerado NFCeAssinada(const BlocoTX2& texto)
{
    const BlocoTX2 cupom = ComoOManagerLe(texto);
    ConfereRegras(cupom);
    ConfereItens(cupom);
    const std::string chave = ChaveDoTexto(cupom);
    XmlGerado nfce = NFeAssinada(cupom, [&](const XmlGerado& infNFe) { return Suplementar(cupom, chave, infNFe); });
    // The amounts are read once the schema has found them well written.
    ConferePagamentos(cupom);
    return nfce;
}

}
