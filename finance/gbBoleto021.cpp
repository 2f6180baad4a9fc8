/*
 * Adapts the common slip layout of gbBoleto5 to the one that carries BANESTES as its mark and an
 * ASBACE key line. The constructor changes the layout once, and PrepararBoleto021 then fills it
 * for a title by running the common preparation and overwriting the items that differ here. Both
 * find items by name, so the names must match.
 */
#include "finance/gbBoleto021.h"

#include "platform/text/Strings.h"

namespace gbBoleto021 {

using namespace gbCobranca;
using gbBoleto5::Mudanca;
using platform::report::Align;
using platform::report::Element;
using platform::report::Px;

namespace {

constexpr int k = gbBoleto5::kMantem;

const Mudanca kMudancas[] = {
    {"txtInstrucoes", nullptr, 2, k, k, k, 96, nullptr},
    {"txtInstrucoes2", nullptr, 3, k, 140, k, 96, nullptr},
    {"txtInstrucoes3", nullptr, 4, k, k, k, 95, nullptr},
    {"txtCodigoBanco", nullptr, 2, 135, 6, k, k, nullptr},
    {"lblLocalPagamento", nullptr, 2, k, k, k, 20, nullptr},
};

struct ItemNovo {
    const char* nome;
    int bloco;
    int x, y, w, h;
};

// The bank's mark in each block, drawn as its name in the logo's box.
const ItemNovo kLogos[] = {
    {"imgNomeBancoEntregaBanestes", 1, 2, 3, 136, 32},
    {"imgNomeBancoBanestes1", 2, 2, 2, 131, 32},
    {"imgNomeBancoBanestes2", 3, 1, 0, 132, 28},
    {"imgNomeBancoBanestes3", 4, 4, 5, 128, 26},
};

// The constructor creates these items empty and the preparation fills them from the same table, so
// a key line added here needs no other change.
const ItemNovo kChaves[] = {
    {"txtChaveASBACE1", 2, 5, 240, 504, 12},
    {"txtChaveASBACE2", 3, 5, 236, 504, 12},
    {"txtChaveASBACE3", 4, 5, 239, 504, 12},
};

}

TBoleto021::TBoleto021()
{
    Mudar(kMudancas);
    // The four bank name texts are hidden because the marks added below show the name in their
    // place.
    for (const char* nome : {"txtNomeBancoEntrega", "txtNomeBanco", "txtNomeBanco2", "txtNomeBanco3"})
        Item(nome).visible = false;
    for (const ItemNovo& logo : kLogos)
        Adicionar(logo.nome, logo.bloco, logo.x, logo.y, logo.w, logo.h, 13, true, Align::Center, "BANESTES");
    for (const ItemNovo& chave : kChaves)
        Adicionar(chave.nome, chave.bloco, chave.x, chave.y, chave.w, chave.h, 6, false, Align::Left, "");
    SetFichaRegistro(false);
}

void PrepararBoleto021(TgbTitulo& t, TBoleto021& b)
{
    // This has to come first: it supplies the instruction lines and the key used below, and the
    // assignments that follow replace texts it may have set.
    gbBoleto5::PrepararBoleto(t, b);
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    // The instructions carry no lines of a fiduciary correspondent.
    if (conta.BancoCorrespondente == "320" && b.txtInstrucoes.size() >= 3) {
        // The last three lines are dropped: five lines leave the first two. The size test above
        // keeps the unsigned subtraction from wrapping round. The three items are then joined
        // again, since they would otherwise still show the removed lines.
        b.txtInstrucoes.resize(b.txtInstrucoes.size() - 3);
        for (const char* nome : {"txtInstrucoes", "txtInstrucoes2", "txtInstrucoes3"})
            b.Item(nome).text = gbBoleto5::Juntadas(b.txtInstrucoes);
    }
    const std::string agenciaCodigo = conta.CodigoAgencia + "/" + t.Cedente.CodigoCedente;
    const std::string nome = platform::text::UpperCase(t.Cedente.Nome);
    b.Item("txtAgenciaCodigoCedenteEntrega").text = agenciaCodigo;
    b.Item("lblLocalPagamentoEntrega").text = "Local de Pagamento";
    b.Item("txtNomeCedenteEntrega").text = nome;
    for (const char* sufixo : {"", "2", "3"}) {
        const std::string s = sufixo;
        b.Item("txtAgenciaCodigoCedente" + s).text = agenciaCodigo;
        b.Item("lblLocalPagamento" + s).text =
            "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)";
    }
    b.Item("txtNomeCedente").text = nome;
    b.Item("txtNomeCedente3").text = nome;
    // The compensation slip never prints the beneficiary's address.
    Element& endereco = b.Item("txtEnderecoCedente3");
    endereco.text = "";
    endereco.visible = false;
    b.Item("txtNomeCedente3").left = Px(8);
    b.Item("txtNomeCedente3").top = Px(72);
    b.Item("lblNomeCedente3").top = Px(61);
    // Every key line shows the key of the barcode, which the filling has computed.
    const std::string chave = "CHAVE ASBACE: " + t.ChaveASBACE;
    for (const ItemNovo& linha : kChaves)
        b.Item(linha.nome).text = chave;
    // Comes last, when the texts and positions set above are final.
    b.AjustarAosQuadros();
}

}
