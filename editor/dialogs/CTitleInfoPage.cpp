// The title page.
#include "editor/dialogs/CTitleInfoPage.h"

// Carries the title between its box and `m_title`.
void CTitleInfoPage::DoDataExchange(CDataExchange* exchange) {
    CPropertyPage::DoDataExchange(exchange);
    DDX_Text(exchange, kTitle, m_title);
}
