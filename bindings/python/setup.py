"""Builds quillscan's extension module with the library compiled into it.

The library is built by its own CMake project, so the rule tables (and any other generated
sources) come from the same generator steps as every other build, and a change to the
library's source list needs no change here. Its static archives, compiled position
independent, are linked into the extension: the wheel needs nothing installed.
"""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent


def library_source_dir() -> Path:
    """The quillscan source tree: QUILLSCAN_SOURCE_DIR, or the checkout this folder is in."""
    candidate = Path(os.environ.get("QUILLSCAN_SOURCE_DIR", HERE.parent.parent)).resolve()
    if not (candidate / "CMakeLists.txt").is_file() or not (candidate / "src").is_dir():
        sys.exit(
            f"quillscan: the library's sources are not at {candidate}; build from a checkout "
            "(pip install ./bindings/python) or set QUILLSCAN_SOURCE_DIR"
        )
    return candidate


def find_tool(name: str) -> str | None:
    """A build tool on PATH, or the one a pip build environment brought in as a package."""
    found = shutil.which(name)
    if found:
        return found
    try:
        module = __import__(name)
    except ImportError:
        return None
    bin_dir = getattr(module, "CMAKE_BIN_DIR", None) or getattr(module, "BIN_DIR", None)
    if bin_dir:
        path = Path(bin_dir) / name
        return str(path) if path.exists() else None
    return None


class build_quillscan_ext(build_ext):
    """Builds and installs the library into the build folder, then the extension against it."""

    def run(self) -> None:
        prefix = self.build_library(library_source_dir())
        for ext in self.extensions:
            ext.include_dirs.insert(0, str(prefix / "include"))
            # Link order as the installed pkg-config file gives it (quillscan before kxsupport).
            archives = [str(p) for p in self.static_archives(prefix)]
            ext.extra_objects.extend(archives)
            ext.depends.extend(archives)  # a changed library relinks the module
        super().run()

    def build_library(self, source: Path) -> Path:
        cmake = find_tool("cmake")
        if cmake is None:
            sys.exit("quillscan: building needs cmake 3.25 or later (apt-get install cmake, "
                     "or pip install cmake)")
        work = Path(self.build_temp).resolve() / "quillscan-library"
        prefix = work / "install"
        configure = [
            cmake, "-S", str(source), "-B", str(work / "build"),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DBUILD_SHARED_LIBS=OFF",
            "-DCMAKE_POSITION_INDEPENDENT_CODE=ON",
            "-DCMAKE_INSTALL_LIBDIR=lib",
            "-DQUILLSCAN_BUILD_TESTS=OFF",
            "-DQUILLSCAN_BUILD_TOOLS=OFF",
            "-DQUILLSCAN_BUILD_BENCHMARKS=OFF",
            "-DQUILLSCAN_INSTALL=ON",
        ]
        ninja = find_tool("ninja")
        if ninja is not None:
            configure += ["-G", "Ninja", f"-DCMAKE_MAKE_PROGRAM={ninja}"]
        jobs = str(os.cpu_count() or 2)
        for command in (
            configure,
            [cmake, "--build", str(work / "build"), "--parallel", jobs],
            [cmake, "--install", str(work / "build"), "--prefix", str(prefix)],
        ):
            self.announce(" ".join(command), level=2)
            subprocess.run(command, check=True)
        return prefix

    @staticmethod
    def static_archives(prefix: Path) -> list[Path]:
        pc = (prefix / "lib" / "pkgconfig" / "quillscan.pc").read_text()
        libs = re.search(r"^Libs:(.*)$", pc, re.MULTILINE)
        names = re.findall(r"-l(\S+)", libs.group(1)) if libs else []
        archives = [prefix / "lib" / f"lib{name}.a" for name in names]
        return [a for a in archives if a.exists()]  # the rest is the C++ runtime


module = Extension(
    "quillscan._quillscan",
    sources=sorted(str(p.relative_to(HERE)) for p in (HERE / "src").glob("*.cpp")),
    depends=sorted(str(p.relative_to(HERE)) for p in (HERE / "src").glob("*.h"))
    + ["src/module.map"],
    language="c++",
    extra_compile_args=["-std=c++20", "-fvisibility=hidden", "-O2", "-g0", "-pthread"],
    # The library's symbols stay inside the extension: only the module's entry is exported.
    extra_link_args=[
        "-Wl,--exclude-libs,ALL",
        f"-Wl,--version-script={HERE / 'src' / 'module.map'}",
        "-pthread",
    ],
)


class pybind11_include:
    """pybind11's headers, looked up only once the build runs (it is a build requirement)."""

    def __str__(self) -> str:
        import pybind11

        return pybind11.get_include()


module.include_dirs.append(pybind11_include())

setup(
    packages=["quillscan"],
    package_data={"quillscan": ["py.typed", "*.pyi"]},
    ext_modules=[module],
    cmdclass={"build_ext": build_quillscan_ext},
)
