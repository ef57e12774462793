// The resource compiler: turns a resource script (and the files it includes and
// the images it names) into a resource bundle, and optionally into a C++ source
// that embeds the bundle in the program.
//
//   lirabel-rc SCRIPT -o BUNDLE [--embed SOURCE.cpp] [--depfile FILE]
//
// The formats are described in parse.cpp (script), images.cpp (pixel art) and
// platform/resources/bundle.h (bundle). Errors are reported as file:line and end
// the compiler with exit code 1; no output is left half-written on purpose,
// but the build removes outputs of a failed step anyway.
#include "script.h"

#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
  std::string script;
  std::string bundlePath;
  std::string embedPath;
  std::string depfilePath;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    auto value = [&](std::string* target) {
      if (i + 1 >= argc) {
        std::cerr << "lirabel-rc: " << argument << " needs a value\n";
        std::exit(2);
      }
      *target = argv[++i];
    };
    if (argument == "-o")
      value(&bundlePath);
    else if (argument == "--embed")
      value(&embedPath);
    else if (argument == "--depfile")
      value(&depfilePath);
    else if (!argument.empty() && argument[0] != '-' && script.empty())
      script = argument;
    else {
      std::cerr << "usage: lirabel-rc SCRIPT -o BUNDLE [--embed SOURCE.cpp] [--depfile FILE]\n";
      return 2;
    }
  }
  if (script.empty() || bundlePath.empty()) {
    std::cerr << "usage: lirabel-rc SCRIPT -o BUNDLE [--embed SOURCE.cpp] [--depfile FILE]\n";
    return 2;
  }

  rc::Script tokens = rc::ReadScript(script);
  rc::Bundle bundle = rc::ParseScript(tokens);
  std::vector<std::uint8_t> bytes = rc::BuildBundle(bundle);

  if (!rc::WriteFile(bundlePath, bytes)) rc::Fail({}, "cannot write " + bundlePath);
  if (!embedPath.empty() && !rc::WriteEmbedding(embedPath, bytes, script)) rc::Fail({}, "cannot write " + embedPath);
  if (!depfilePath.empty() && !rc::WriteDependencies(depfilePath, bundlePath, bundle.files))
    rc::Fail({}, "cannot write " + depfilePath);
  return 0;
}
