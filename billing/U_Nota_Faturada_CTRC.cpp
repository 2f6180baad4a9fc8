/*
 * Offers a choice between editing a manifest's freight bills and generating new ones. At program
 * start it hands two openers to the invoiced-notes window, one for the generator and one for this
 * options dialog. Confirming the dialog leads to TF_GerarFrete or, through EditarCTRC, to the
 * freight-bill list narrowed to the current manifest. The windows opened here are modal and are
 * destroyed when the opening function returns.
 */
#include "billing/U_Nota_Faturada_CTRC.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Fretes_CTRC.h"
#include "billing/U_GerarFrete.h"
#include "billing/U_nota_faturada.h"
#include "core/U_TALVO.h"
#include "platform/ui/Application.h"

#include <cmath>

using namespace platform::ui;
using platform::text::Variant;

platform::ui::ComponentRef<TF_Nota_Faturada_CTRC> F_Nota_Faturada_CTRC;

namespace {

// The invoiced-notes window's freight-bill button opens these two.
const bool instalado = [] {
    // Runs at click time with the window that asked for it; the global reference is set first, and
    // Owned deletes the dialog once ShowModal has returned.
    U_nota_faturada::JanelasNotaFaturada().GerarFrete = [](TF_Nota_Faturada& notas) {
        F_GerarFrete = Create<TF_GerarFrete>(&App(), notas);
        Owned<TF_GerarFrete> dialogo(F_GerarFrete.get());
        dialogo->ShowModal();
    };
    U_nota_faturada::JanelasNotaFaturada().NotaFaturadaCTRC = [](TF_Nota_Faturada& notas) {
        F_Nota_Faturada_CTRC = Create<TF_Nota_Faturada_CTRC>(&notas, notas);
        Owned<TF_Nota_Faturada_CTRC> opcoes(F_Nota_Faturada_CTRC.get());
        opcoes->ShowModal();
    };
    return true;
}();

}

TF_Nota_Faturada_CTRC::TF_Nota_Faturada_CTRC(Component* AOwner, TF_Nota_Faturada& Notas, std::string AName)
    : TFilter5(AOwner, std::move(AName)), notas_(Notas)
{
    Caption = "Opções";
    RadioGroup1 = new RadioGroup(this, "RadioGroup1", this);
    RadioGroup1->Items = {"Editar CTRC", "Gerar CTRC"};
    RadioGroup1->SetItemIndex(0);
    U_DistribuicaoZidovuve::Posiciona(RadioGroup1, 8, 40, 200, 70);
    Q_FreteCTRC.SQL().AddStrings({"SELECT F.ID_FRETE_CTRC, F.SITUACAO, F.NUMERO_CTRC, F.CODIGO_EMPRESA, F.DATA_EMISSAO,",
                                  "       V.DATA_FECHAMENTO_FRETE",
                                  "  FROM TALVO_PEC.FRETE_CTRC F",
                                  "  LEFT JOIN TALVO_VEN.VIAGEM_TRANSPORTADORA V",
                                  "    ON V.ID_VIAGEM_TRANSPORTADORA = F.ID_VIAGEM_TRANSPORTADORA",
                                  " WHERE F.SEQUENCIAL_NOTA_SAIDA IN (SELECT N.SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA N",
                                  "                                    WHERE N.SEQUENCIAL_ROMANEIO = :sequencial_romaneio)"});
    Width = 240;
    Height = 150;
}

// The components go while this class's members still exist, since this body runs before members
// and base are destroyed.
TF_Nota_Faturada_CTRC::~TF_Nota_Faturada_CTRC() { DestroyComponents(); }

void TF_Nota_Faturada_CTRC::SpeedButton2Click(Component* Sender)
{
    TFilter5::SpeedButton2Click(Sender);
    // Index 1 is the second entry, Gerar CTRC; any other index goes on to the edit list.
    if (RadioGroup1->ItemIndex() == 1) {
        F_GerarFrete = Create<TF_GerarFrete>(&App(), notas_);
        Owned<TF_GerarFrete> dialogo(F_GerarFrete.get());
        dialogo->ShowModal();
        return;
    }
    EditarCTRC(U_nota_faturada::RomaneioAtual().sequencial_romaneio);
}

// The list over the manifest's bills alone, from the first bill's company and date to today, in every state.
void TF_Nota_Faturada_CTRC::EditarCTRC(double SequencialRomaneio)
{
    Q_FreteCTRC.Close();
    Q_FreteCTRC.ParamByName("sequencial_romaneio").SetAsFloat(SequencialRomaneio);
    Q_FreteCTRC.Open();
    F_Fretes_CTRC = Create<TF_Fretes_CTRC>(this, "F_Fretes_CTRC");
    Owned<TF_Fretes_CTRC> lista(F_Fretes_CTRC.get());
    lista->editar_frete = true;
    // The filter text has to be in place before its parameter can be set.
    lista->Q_Fretes.SQL().Add("WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ");
    lista->Q_Fretes.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(SequencialRomaneio);
    // Q_FreteCTRC supplies the company and the start date below and is closed after that. Without
    // bills the list opens on the current company, with today as both start and end.
    const bool vazio = Q_FreteCTRC.IsEmpty();
    // Opened before the key is set, so that the lookup has its rows.
    lista->Q_Empresa.Open();
    lista->DBLookupComboBox1->SetKeyValue(vazio ? U_TALVO::EmpresaAtual() : Q_FreteCTRC.FieldByName("CODIGO_EMPRESA").AsVariant());
    const platform::text::DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
    lista->DataInicial->SetDate(vazio ? hoje : Q_FreteCTRC.FieldByName("DATA_EMISSAO").AsDateTime());
    lista->DataFinal->SetDate(hoje);
    Q_FreteCTRC.Close();
    for (CheckBox* caixa : {lista->cbPendentes, lista->cbImpressos, lista->cbCancelados})
        caixa->SetChecked(true);
    lista->FiltrarTipo();
    lista->ShowModal();
}
