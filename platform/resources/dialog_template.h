// Inside the layer only: the dialog template reader, shared by the dialog code
// (window/dialog.cpp builds dialogs from what it reads) and the resource loader
// (resources/bundle.cpp refuses a bundle holding a malformed template). The
// template layout is documented in platform/dialog.h.
#pragma once

#include "platform/resource.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The point sizes a template font may have: anything else is no real font,
// and scaling it to pixels could leave the range of an int.
inline constexpr int DIALOG_MIN_POINTS = 1;
inline constexpr int DIALOG_MAX_POINTS = 72;

struct TemplateField {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::wstring text;
};

struct TemplateItem {
  DLGITEMTEMPLATE header{};
  TemplateField windowClass;
  TemplateField title;
  const BYTE* creationData = nullptr;
  size_t creationSize = 0;
};

struct ParsedTemplate {
  DLGTEMPLATE header{};
  TemplateField windowClass;
  std::wstring title;
  bool hasFont = false;
  int pointSize = 0;
  std::wstring face;
  std::vector<TemplateItem> items;
};

// Reads the template of at most size bytes at data into *parsed. Returns false
// for a null or malformed template (fields cut short, a text over 4096
// characters); *parsed is then partly filled and must not be used.
bool ParseTemplate(const void* data, size_t size, ParsedTemplate* parsed);

}  // namespace platform
