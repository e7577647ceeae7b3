#pragma once
// The three catalogues as the main window's dispatcher knows them: the
// module numbers of the ribbon (7 articles, 91 clients, 92 suppliers) and the
// list window each one opens. The program and the tests register them the
// same way, through this one routine.

void registraCatalogos();
