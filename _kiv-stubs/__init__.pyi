# Type information for the extension module _kiv, installed beside it as a stub-only package.
# Every argument is taken as a str (a subclass too) or None, nothing else: path-like objects
# and bytes raise TypeError, so the stub accepts exactly what the module does.
from typing import Any

__all__: list[str]
__version__: str

def q(
    expr: str,
    *,
    config: str | None = None,
    profile: str | None = None,
    at: str | None = None,
    now: str | None = None,
) -> list[Any]: ...
