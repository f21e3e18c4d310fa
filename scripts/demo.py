"""The main job: import the module and run queries. For now the query driver is not built, so
the demo shows the module and the error every query gives."""

import _kiv

print(f"_kiv {_kiv.__version__} from {_kiv.__file__}")
print(f"q{_kiv.q.__text_signature__}")
try:
    print(_kiv.q("/profiles/*"))
except ValueError as error:
    print(f"q('/profiles/*') -> ValueError: {error}")
