#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <filesystem>
#include <string>

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

// The copy an opening writes: the file's own name, without any folder part, inside a folder of its own
// under the temporary one, so that no two openings share a name.
std::filesystem::path CopiaTemporaria(const std::string& NomeArquivo);

// The tab "Anexos" of the header: the invoice's files and those of its payables.
class AbaAnexos : public platform::ui::Component {
public:
    AbaAnexos(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista);
    ~AbaAnexos() override;

    platform::db::Query& Q_NotaEntradaAnexos = Own<platform::db::Query>("Q_NotaEntradaAnexos", "Data_Base");
    platform::db::UpdateSQL& UPD_NotaEntradaAnexos = Own<platform::db::UpdateSQL>("UPD_NotaEntradaAnexos");
    platform::db::DataSource& DS_NotaEntradaAnexos =
        Own<platform::db::DataSource>("DS_NotaEntradaAnexos", &Q_NotaEntradaAnexos);

    platform::ui::TabSheet* TabAnexos;
    platform::ui::SpeedButton* B_AdicionaAnexos;
    platform::ui::SpeedButton* B_ModificaAnexos;
    platform::ui::SpeedButton* B_ExcluiAnexos;
    platform::ui::DBGrid* cxGridAnexos;
    platform::ui::PopupMenu* PopupAnexos;
    platform::ui::MenuItem* MenuItem18;
    platform::ui::MenuItem* MenuItem19;
    platform::ui::MenuItem* MenuItem20;

    void AbreAnexos();
    void B_AdicionaAnexosClick(platform::ui::Component* Sender);
    void B_ModificaAnexosClick(platform::ui::Component* Sender);
    void B_ExcluiAnexosClick(platform::ui::Component* Sender);
    void Q_NotaEntradaAnexosAfterScroll(platform::db::Dataset& DataSet);
    void Q_NotaEntradaAnexosAfterInsert(platform::db::Dataset& DataSet);
    void Q_NotaEntradaAnexosBeforePost(platform::db::Dataset& DataSet);
    // Inside the dialog's save: the row is written and a newly chosen file's bytes go with it, or neither is stored.
    void Q_NotaEntradaAnexosAfterPost(platform::db::Dataset& DataSet);
    // The file-name cell: the current row's file, copied out and opened by the desktop.
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(platform::ui::Component* Sender);

private:
    platform::db::Dataset& Nota() const;
    void GravaCabecalho();

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

}
