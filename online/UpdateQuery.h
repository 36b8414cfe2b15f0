// The question to the maker's update server: the newest version of this product.
#pragma once

#include "online/HttpClient.h"
#include "online/UpdateReply.h"

// The program's version and product number from the product's strings.
int GetProgramVersion();
int GetProductNumber();

// Asks the server (GetMakerServerUrl) for "check/update.php?q=<product>&lv=<version>".
// 1 when a reply arrived (version -1 and size 0 for keys it lacks), 0 when the
// request failed.
int QueryUpdateServer(int& version, int& size, const HttpTimeouts& timeouts = kHttpManualTimeouts);
