"""Tests of scripts/include-graph on small trees of their own."""
import importlib.machinery
import importlib.util
import os
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), '..', '..', 'scripts', 'include-graph')
loader = importlib.machinery.SourceFileLoader('include_graph', SCRIPT)
spec = importlib.util.spec_from_loader('include_graph', loader)
include_graph = importlib.util.module_from_spec(spec)
loader.exec_module(include_graph)

# The order of the fixture trees: views above drawing, windows above views, windows' views
# allowed back into drawing for one header.
ORDER = '''# Rules

## Include order

```
framework/core/objects:
framework/gui/drawing: framework/core/objects
framework/gui/views: framework/gui/drawing
framework/gui/windows: framework/gui/views
framework/app: framework/gui/windows
```

```
framework/gui/drawing -> framework/gui/views: UView.h  # an offscreen for a view
%s
```

## Next
'''


def make_tree(root, files, back_edges=''):
    for path, includes in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w') as f:
            for name in includes:
                f.write('#include "%s"\n' % name)
    os.makedirs(os.path.join(root, 'docs'), exist_ok=True)
    with open(os.path.join(root, 'docs', 'conventions.md'), 'w') as f:
        f.write(ORDER % back_edges)


def faults_of(files, back_edges=''):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files, back_edges)
        order, edges = include_graph.read_order(os.path.join(root, 'docs', 'conventions.md'))
        return include_graph.check(include_graph.Graph(root), order, edges)


BASE = {
    'framework/core/objects/CmObject.h': [],
    'framework/gui/drawing/UColor.h': ['CmObject.h'],
    'framework/gui/drawing/UOffscreen.cpp': ['UColor.h', 'UView.h'],
    'framework/gui/views/UView.h': ['UColor.h'],
    'framework/gui/views/UImage.h': ['UView.h'],
    'framework/gui/windows/UWindow.h': ['UView.h'],
    'framework/gui/windows/UWindow.cpp': ['UWindow.h', 'CmObject.h'],
    'framework/app/UController.h': ['UWindow.h'],
}


class CheckTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ('edges down the order and through it, and the written back-edge', {}, '', []),
            ('an edge up the order names the including file',
             {'framework/gui/views/UView.cpp': ['UWindow.h']}, '',
             ['framework/gui/views includes framework/gui/windows',
              'framework/gui/views/UView.cpp includes framework/gui/windows/UWindow.h']),
            ('a back-edge lets through only the files it names',
             {'framework/gui/drawing/UPen.cpp': ['UImage.h']}, '',
             ['framework/gui/drawing includes framework/gui/views',
              'UPen.cpp includes framework/gui/views/UImage.h']),
            ('a back-edge without files lets every include through',
             {'framework/gui/views/UView.cpp': ['UWindow.h'],
              'framework/gui/views/UImage.cpp': ['UWindow.h']},
             'framework/gui/views -> framework/gui/windows', []),
            ('a platform body belongs to the folder it mirrors',
             {'framework/platform/win/gui/views/UView_win.cpp': ['UWindow.h']}, '',
             ['framework/gui/views includes framework/gui/windows',
              'framework/platform/win/gui/views/UView_win.cpp']),
            ('a platform header is found in its mirror and belongs to its folder',
             {'framework/platform/mac/app/UPlatform_mac.h': [],
              'framework/gui/windows/UPanel.cpp': ['UPlatform_mac.h']}, '',
             ['framework/gui/windows includes framework/app']),
            ('a folder without a place in the order',
             {'framework/net/NStream.h': ['CmObject.h']}, '',
             ['framework/net has no place in the include order']),
            ('tests may include what they test',
             {'tests/framework/gui/view_test.cpp': ['UController.h', 'UView.h']}, '', []),
            ('a back-edge no longer used',
             {}, 'framework/gui/views -> framework/gui/windows: UWindow.h',
             ['the back-edge framework/gui/views -> framework/gui/windows is no longer used']),
            ('a back-edge naming a file no longer included across it',
             {'framework/gui/views/UView.cpp': ['UWindow.h']},
             'framework/gui/views -> framework/gui/windows: UWindow.h UDesktop.h',
             ['names files no longer included across it: UDesktop.h']),
            ('a back-edge that the order allows anyway',
             {}, 'framework/app -> framework/gui/views: UView.h',
             ['the back-edge framework/app -> framework/gui/views follows the order']),
        ]
        for name, extra, back_edges, expected in cases:
            with self.subTest(name):
                files = dict(BASE)
                files.update(extra)
                text = '\n'.join(faults_of(files, back_edges))
                if not expected:
                    self.assertEqual(text, '')
                for part in expected:
                    self.assertIn(part, text)

    def test_includes_resolve_beside_the_includer_first(self):
        # Two headers of one name: the one beside the including file is the one included.
        files = dict(BASE)
        files.update({'framework/gui/windows/UView.h': [],
                      'framework/gui/windows/UPanel.cpp': ['UView.h']})
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            graph = include_graph.Graph(root)
        self.assertNotIn(('framework/gui/windows', 'framework/gui/views'),
                         {k for k, pairs in graph.unit_edges.items()
                          if any(p[0].endswith('UPanel.cpp') for p in pairs)})


class OrderTest(unittest.TestCase):
    def test_faulty_orders_are_refused(self):
        cases = [
            ('a unit naming one placed below it', '```\na: b\nb:\n```\n```\n```\n',
             'a may include b, which is not placed above it'),
            ('a unit placed twice', '```\na:\na:\n```\n```\n```\n', 'a is placed twice'),
            ('a line without a colon', '```\na b\n```\n```\n```\n', 'not an order line'),
            ('a back-edge naming an unplaced unit', '```\na:\n```\n```\na -> c\n```\n',
             'names c, which has no place'),
            ('no block of back-edges', '```\na:\n```\n', 'needs two code blocks'),
        ]
        for name, body, message in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                path = os.path.join(root, 'conventions.md')
                with open(path, 'w') as f:
                    f.write('## Include order\n\n' + body)
                with self.assertRaises(ValueError) as raised:
                    include_graph.read_order(path)
                self.assertIn(message, str(raised.exception))

    def test_a_file_without_the_section_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, 'conventions.md')
            with open(path, 'w') as f:
                f.write('## Names\n')
            with self.assertRaises(ValueError):
                include_graph.read_order(path)


class ReportTest(unittest.TestCase):
    def test_mutual_folders_and_the_circle_of_classes(self):
        files = {
            'framework/gui/views/UView.h': [],
            'framework/gui/views/UView.cpp': ['UView.h', 'UController.h'],
            'framework/app/UController.h': [],
            'framework/app/UController.cpp': ['UController.h'],
            'framework/platform/win/app/UController_win.cpp': ['UView.h'],
            'framework/gui/windows/UWindow.h': ['UView.h'],
            'framework/core/objects/CmObject.h': [],
        }
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            graph = include_graph.Graph(root)
        self.assertEqual(graph.mutual_pairs('folder'), [('framework/app', 'framework/gui')])
        self.assertEqual(graph.mutual_pairs('unit'), [('framework/app', 'framework/gui/views')])
        # UView reaches UController, and UController (through its Windows body) UView; UWindow
        # reaches UView, but nothing leads back to it.
        self.assertEqual(graph.largest_circle(),
                         [('framework/app', 'UController'), ('framework/gui/views', 'UView')])
        self.assertEqual(graph.units['framework/app'], 3)


if __name__ == '__main__':
    unittest.main()
