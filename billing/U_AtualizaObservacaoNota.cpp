/*
 * Writes one memo text into the body observation of the notes selected in the grid of the
 * TF_Nota_Faturada passed in. FormShow seeds the memo from that form's current note, and B_OKClick
 * walks the selected rows, updating those whose situation is 'G' before the base filter handles
 * the OK. Q_Nota_Fiscal is shared with the calling form, so walking the rows moves that form's
 * cursor too.
 */
#include "billing/U_AtualizaObservacaoNota.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_nota_faturada.h"
#include "platform/db/Query.h"


using namespace platform::ui;

platform::ui::ComponentRef<TF_AtualizaObservacaoNota> F_AtualizaObservacaoNota;

namespace {

// Each line, the last one included, ends in CR LF: the lines A and B give "A\r\nB\r\n", and a memo
// without lines gives an empty text.
std::string TextoMemo(const Memo& memo)
{
    std::string texto;
    for (const auto& linha : memo.Lines())
        texto += linha + "\r\n";
    return texto;
}

}

TF_AtualizaObservacaoNota::TF_AtualizaObservacaoNota(Component* AOwner, TF_Nota_Faturada& Notas, std::string AName)
    : TFilter(AOwner, std::move(AName)), notas_(Notas)
{
    Caption = "Atualizar Observação das Notas ";
    Label1 = new Label(this, "Label1", this);
    Label1->Caption = "Opção";
    GroupBox1 = new GroupBox(this, "GroupBox1", this);
    GroupBox1->Caption = "Observação Corpo";
    Memo1 = new Memo(this, "Memo1", GroupBox1);
    rbSobrepor = new RadioButton(this, "rbSobrepor", this);
    rbSobrepor->Caption = "Sobrepor";
    rbAcrescentar = new RadioButton(this, "rbAcrescentar", this);
    rbAcrescentar->Caption = "Acrescentar";
    rbSobrepor->SetChecked(true);
    Width = 460;
    Height = 260;
    U_DistribuicaoZidovuve::Posiciona(Label1, 8, 48, 60, 13);
    U_DistribuicaoZidovuve::Posiciona(rbSobrepor, 70, 46, 100, 17);
    U_DistribuicaoZidovuve::Posiciona(rbAcrescentar, 180, 46, 100, 17);
    U_DistribuicaoZidovuve::Posiciona(GroupBox1, 8, 70, 430, 140);
    U_DistribuicaoZidovuve::Posiciona(Memo1, 8, 18, 412, 114);
    OnShow = [this](Component* s) { FormShow(s); };
}

void TF_AtualizaObservacaoNota::FormShow(Component*)
{
    const auto& corpo = notas_.Q_Nota_Fiscal.FieldByName("OBSERVACOES_CORPO");
    if (!corpo.IsNull())
        Memo1->SetText(corpo.AsString());
}

void TF_AtualizaObservacaoNota::B_OKClick(Component* Sender)
{
    TF_Nota_Faturada& notas = notas_;
    platform::db::Query atualiza(nullptr, "Q_AtualizaObservacao", "Data_Base");
    for (const char* linha : {"UPDATE /*PRG#6320*/ TALVO_MAT.NOTA_SAIDA", "SET", "OBSERVACOES_CORPO = :OBSERVACOES_CORPO",
                              "WHERE", "SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA"})
        atualiza.SQL().Add(linha);
    const std::string texto = TextoMemo(*Memo1);
    for (const auto linha : notas.DBGrid1->SelectedRows()) {
        // The fields below are read from the current row, so the bookmark has to be visited before
        // the situation, the old text and the key are taken.
        notas.Q_Nota_Fiscal.GotoBookmark(linha);
        if (notas.Q_Nota_Fiscal.FieldByName("SITUACAO").AsString() != "G")
            continue;
        const std::string atual = notas.Q_Nota_Fiscal.FieldByName("OBSERVACOES_CORPO").AsString();
        // Replacing ignores the old text; appending puts one space between the two, so "Frágil"
        // and the memo line "Urgente" become "Frágil Urgente" plus a line break.
        atualiza.ParamByName("OBSERVACOES_CORPO").SetAsString(rbSobrepor->Checked() ? texto : atual + " " + texto);
        atualiza.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(
            notas.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
        atualiza.ExecSQL();
    }
    TFilter::B_OKClick(Sender);
}
