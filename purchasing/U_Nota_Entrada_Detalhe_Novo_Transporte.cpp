/*
 * Decides which transport controls of an incoming invoice can be edited, and fills freight type
 * and transport mode from the invoice's category. AplicaModalidadeTransporteCategoria leads: other
 * document models are released at once, while a transport document is locked first and then opened
 * again as far as category and situation allow. Locking and releasing share one helper, so both
 * touch the same controls. The category query takes its parameter from the invoice in its
 * BeforeOpen event.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include "platform/text/Strings.h"
#include "platform/ui/Control.h"

using platform::text::Trim;
using platform::ui::clMenu;
using platform::ui::clWindow;
using platform::ui::Control;

// The comparison is exact, so the caller trims the model first: "57 " with a trailing blank would
// not match.
bool U_Nota_Entrada_Detalhe_Novo::DocumentoTransporte(const std::string& Modelo)
{
    return Modelo == "57" || Modelo == "63" || Modelo == "67";
}

namespace {

// The edits change colour along with their state, while labels, texts and buttons are only
// switched. A new transport control must be added here, or it stays editable when the rest is
// locked.
void HabilitaEdicoesTransporte(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, bool Habilita, platform::ui::TColor Cor)
{
    for (platform::ui::DBEdit* e : {Cabecalho.DBEdit17, Cabecalho.DBEdit13, Cabecalho.DBEdit14, Cabecalho.DBEdit15,
                                    Cabecalho.DBEdit19, Cabecalho.DBEdit22, Cabecalho.DBEditQuantVol,
                                    Cabecalho.DBEditEspecieVol}) {
        e->Color = Cor;
        e->Enabled = Habilita;
    }
    for (Control* c : std::initializer_list<Control*>{
             Cabecalho.Label16, Cabecalho.Label18, Cabecalho.Label20, Cabecalho.lblDBEdit19, Cabecalho.lblDBEdit22,
             Cabecalho.lblModalidadeFrete, Cabecalho.DBLookupComboBox2, Cabecalho.DBText19, Cabecalho.DBText18,
             Cabecalho.DBTextCidadeOrigem, Cabecalho.DBTextCidadeDestino, Cabecalho.b_modalidade,
             Cabecalho.b_transportadora, Cabecalho.btnCidadeOrigem, Cabecalho.btnCidadeDestino})
        c->Enabled = Habilita;
}

}

void TF_Nota_Entrada_Detalhe_Novo::AplicaModalidadeTransporteCategoria()
{
    platform::db::Dataset& nota = *MainTable;
    if (!U_Nota_Entrada_Detalhe_Novo::DocumentoTransporte(Trim(nota.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString()))) {
        LiberaTransporte();
        return;
    }
    // Outside an edit the controls of a transport document are left as they are, since the steps
    // below may write to the invoice.
    if (!EmEdicao())
        return;
    // Everything is locked before the query, and the branches below release what they may. A path
    // that releases nothing therefore leaves the fields locked.
    BloqueiaTransporte();
    Q_ModalidadeTransporte.Close();
    Q_ModalidadeTransporte.SQL().Clear();
    Q_ModalidadeTransporte.SQL().AddStrings(
        {"SELECT C.TIPO_FRETE, C.ID_MODALIDADE_TRANSPORTE, M.CODIGO_MODALIDADE_TRANSPORTE",
         "  FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA C, TALVO_MAT.MODALIDADE_TRANSPORTE M",
         " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA",
         "   AND M.ID_MODALIDADE_TRANSPORTE(+) = C.ID_MODALIDADE_TRANSPORTE",
         "   AND (C.TIPO_FRETE IS NOT NULL OR C.ID_MODALIDADE_TRANSPORTE IS NOT NULL)"});
    Q_ModalidadeTransporte.BeforeOpen = [this](platform::db::Dataset& DataSet) {
        Q_ModalidadeTransporteBeforeOpen(DataSet);
    };
    Q_ModalidadeTransporte.Open();
    const std::string situacao = nota.FieldByName("SITUACAO").AsString();
    // The query demands a freight type or a mode, so no row means the category prescribes neither.
    // The user may then fill in the transport, unless the situation is "F".
    if (Q_ModalidadeTransporte.IsEmpty()) {
        if (situacao == "F")
            BloqueiaTransporte();
        else
            LiberaTransporte();
        return;
    }
    // True when category and model equal the remembered old values. The invoice then keeps its own
    // freight type and mode; the category's values are written only after one of the two has
    // changed.
    const bool inalterados =
        nota.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat() == v_sequencial_categoria_entrada_old &&
        nota.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString() == v_codigo_modelo_documento_old;
    const std::string frete = Trim(Q_ModalidadeTransporte.FieldByName("TIPO_FRETE").AsString());
    if (!frete.empty()) {
        if (!Q_ModalidadeFrete.Active())
            Q_ModalidadeFrete.Open();
        if (!inalterados)
            nota.FieldByName("TIPO_FRETE").SetAsString(frete);
    }
    const std::string modalidade = Trim(Q_ModalidadeTransporte.FieldByName("CODIGO_MODALIDADE_TRANSPORTE").AsString());
    // The category fixes a freight type but no mode, so just the mode's label, edit and button are
    // opened again and the other transport fields stay locked.
    if (modalidade.empty()) {
        for (Control* c : std::initializer_list<Control*>{Label20, DBEdit17, b_modalidade})
            c->Enabled = true;
        DBEdit17->Color = clWindow;
    } else {
        if (!inalterados) {
            nota.FieldByName("CODIGO_MODALIDADE_TRANSPORTE").SetAsString(modalidade);
            // The value was set in code, so the exit handler of the mode edit is called by hand.
            DBEdit17Exit(DBEdit17);
        }
        if (situacao != "C" && situacao != "F" && situacao != "R")
            LiberaTransporte();
    }
    // The category's freight type keeps its list locked, released transport or not.
    lblModalidadeFrete->Enabled = frete.empty();
    // These lines must come last, because LiberaTransporte enables and recolours the same list.
    DBLookupComboBox2->Enabled = frete.empty();
    DBLookupComboBox2->Color = frete.empty() ? clWindow : clMenu;
}

void TF_Nota_Entrada_Detalhe_Novo::BloqueiaTransporte()
{
    DBLookupComboBox2->Color = clMenu;
    HabilitaEdicoesTransporte(*this, false, clMenu);
}

void TF_Nota_Entrada_Detalhe_Novo::LiberaTransporte()
{
    DBLookupComboBox2->Color = clWindow;
    // The helper colours only the edits it loops over, so the list's colour is set separately just
    // before.
    HabilitaEdicoesTransporte(*this, true, DBLookupComboBox2->Color);
}

// Binds the category at each opening, so the query follows the invoice's current category and not
// the one from an earlier call.
void TF_Nota_Entrada_Detalhe_Novo::Q_ModalidadeTransporteBeforeOpen(platform::db::Dataset&)
{
    Q_ModalidadeTransporte.ParamByName("SEQUENCIAL_CATEGORIA_ENTRADA")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
}
