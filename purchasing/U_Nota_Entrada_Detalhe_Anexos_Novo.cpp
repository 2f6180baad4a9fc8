/*
 * Edits one attachment of the invoice: the user picks a file and describes it. Only the file's
 * name goes into the bound row, while the full path stays in arquivoAnexado for as long as the
 * form is shown. LeArquivo is a separate helper that loads a file's content from such a path.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Anexos_Novo.h"

#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

using namespace platform::ui;

ComponentRef<TF_Nota_Entrada_Detalhe_Anexos_Novo> F_Nota_Entrada_Detalhe_Anexos_Novo;

std::string U_Nota_Entrada_Detalhe_Anexos_Novo::LeArquivo(const std::string& Caminho)
{
    // Binary mode keeps the bytes exactly as they are, with no line end conversion.
    std::ifstream arquivo(Caminho, std::ios::binary);
    if (!arquivo)
        throw std::runtime_error("Não foi possível ler o arquivo " + Caminho + "!");
    std::string bytes((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal; only a real read error sets bad. An empty file
    // therefore gives an empty string, not an error.
    if (arquivo.bad())
        throw std::runtime_error("Não foi possível ler o arquivo " + Caminho + "!");
    return bytes;
}

TF_Nota_Entrada_Detalhe_Anexos_Novo::TF_Nota_Entrada_Detalhe_Anexos_Novo(Component* AOwner, platform::db::DataSource& Anexos)
    : TF_DetailGrid5(AOwner, "F_Nota_Entrada_Detalhe_Anexos_Novo")
{
    Caption = "Detalhes Anexos";
    Width = 520;
    Height = 260;
    auto* lblArquivo = new Label(this, "lblArquivo", this);
    lblArquivo->Caption = "Arquivo";
    lblArquivo->Left = 8;
    lblArquivo->Top = 48;
    edtArquivo = new DBEdit(this, "edtArquivo", this);
    edtArquivo->Left = 8;
    edtArquivo->Top = 64;
    edtArquivo->Width = 440;
    edtArquivo->SetDataSource(&Anexos);
    edtArquivo->SetDataField("NOME_ARQUIVO");
    // The name can't be typed, so it always comes from the file dialog and matches arquivoAnexado.
    edtArquivo->ReadOnly = true;
    B_Anexo = new SpeedButton(this, "B_Anexo", this);
    B_Anexo->Caption = "...";
    B_Anexo->Hint = "Selecionar arquivo (F3)";
    B_Anexo->Left = 452;
    B_Anexo->Top = 64;
    B_Anexo->Width = 24;
    B_Anexo->Height = 21;
    auto* lblDescricao = new Label(this, "lblDescricao", this);
    lblDescricao->Caption = "Descrição";
    lblDescricao->Left = 8;
    lblDescricao->Top = 96;
    memoDescricao = new DBMemo(this, "memoDescricao", this);
    memoDescricao->Left = 8;
    memoDescricao->Top = 112;
    memoDescricao->Width = 468;
    memoDescricao->Height = 90;
    memoDescricao->MaxLength = 250;
    memoDescricao->SetDataSource(&Anexos);
    memoDescricao->SetDataField("DESCRICAO");
    OpenDialog1 = new OpenDialog(this, "OpenDialog1");
    OpenDialog1->Filter = "*.*";
    B_Anexo->OnClick = [this](Component* s) { B_AnexoClick(s); };
    // F3 in the field does the same as a click on the button.
    edtArquivo->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            B_AnexoClick(B_Anexo);
    };
    FirstTabField = edtArquivo;
}

TF_Nota_Entrada_Detalhe_Anexos_Novo::~TF_Nota_Entrada_Detalhe_Anexos_Novo() { DestroyComponents(); }

void TF_Nota_Entrada_Detalhe_Anexos_Novo::FormShow(Component* Sender)
{
    // A path left from the previous show would otherwise be taken for a choice made in this one.
    arquivoAnexado.clear();
    TF_DetailGrid5::FormShow(Sender);
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::B_NovoClick(Component* Sender)
{
    if (edtArquivo->CanFocus())
        edtArquivo->SetFocus();
    TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_Nota_Entrada_Detalhe_Anexos_Novo::B_AnexoClick(Component*)
{
    // Cancelling keeps the earlier choice and the row unchanged.
    if (!OpenDialog1->Execute())
        return;
    arquivoAnexado = OpenDialog1->FileName;
    // Only the last part of the path is stored: /docs/nota.pdf becomes nota.pdf.
    MainTable->FieldByName("NOME_ARQUIVO").SetAsString(std::filesystem::path(arquivoAnexado).filename().string());
    if (memoDescricao->CanFocus())
        memoDescricao->SetFocus();
}
