#!/usr/bin/python3
"""PyVISA, a VISA client written elsewhere, loads the simulator library
unchanged and talks to the simulated mainframe.

Usage: pyvisa_client.py LIBRARY TOOL
       pyvisa_client.py --second LIBRARY RESOURCE   (the competing process)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import pyvisa
from pyvisa import constants
from pyvisa.resources import MessageBasedResource

LIBRARY = TOOL = None


def second_process(library, resource):
    """Another application: its I/O and its lock must be refused."""
    rm = pyvisa.ResourceManager(library)
    res = rm.open_resource(resource, resource_pyclass=MessageBasedResource)
    try:
        res.write("*CLS")
        return 1
    except pyvisa.errors.VisaIOError as e:
        if e.error_code != constants.StatusCode.error_resource_locked:
            return 2
    try:
        res.lock_excl(timeout=50)
        return 3
    except pyvisa.errors.VisaIOError as e:
        return 0 if e.error_code == constants.StatusCode.error_resource_locked else 4


class SimulatorThroughPyVisa(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tavrel-pyvisa-")
        self.dir = os.path.join(self.dir, "demo")
        subprocess.run([TOOL, "init", self.dir, "--demo"], check=True, stdout=subprocess.DEVNULL)
        os.environ["TAVREL_SIM_DIR"] = self.dir
        self.rm = pyvisa.ResourceManager(LIBRARY)

    def tearDown(self):
        self.rm.close()
        shutil.rmtree(os.path.dirname(self.dir))

    def open(self, name):
        return self.rm.open_resource(name, resource_pyclass=MessageBasedResource)

    def test_lists_the_demo_resources(self):
        self.assertEqual(
            self.rm.list_resources(),
            ("VXI0::0::INSTR", "VXI0::8::INSTR", "VXI0::16::INSTR", "VXI0::24::INSTR",
             "VXI0::32::INSTR", "VXI0::40::INSTR", "VXI0::48::INSTR", "VXI0::56::INSTR",
             "VXI1::8::INSTR", "VXI1::16::INSTR", "VXI1::24::INSTR"))
        self.assertEqual(self.rm.list_resources("VXI1?*"),
                         ("VXI1::8::INSTR", "VXI1::16::INSTR", "VXI1::24::INSTR"))

    def test_query_gives_the_debugger_text(self):
        res = self.open("VXI0::8::INSTR")
        self.assertEqual(res.query("ID?"), "DEBUGGER 1.6")
        self.assertEqual(res.query("EVMSG?"), "No events to report - queue empty")
        self.assertTrue(res.query("CHKS?").startswith("Good,"))
        res.close()
        self.assertEqual(self.open("VXI0::16::INSTR").query("ID?"), "DEBUGGER 2.0")
        self.assertEqual(self.open("VXI1::8::INSTR").query("ID?"), "XQV4051 DIGITIZER 2.4")

    def test_attributes(self):
        res = self.open("VXI1::16::INSTR")
        self.assertEqual(res.get_visa_attribute(constants.VI_ATTR_SLOT), 2)
        self.assertEqual(res.get_visa_attribute(constants.VI_ATTR_MANF_ID), 4020)
        self.assertEqual(res.get_visa_attribute(constants.VI_ATTR_INTF_NUM), 1)
        res.timeout = 1234
        self.assertEqual(res.get_visa_attribute(constants.VI_ATTR_TMO_VALUE), 1234)
        res.close()

    def test_time_out_when_nothing_comes(self):
        res = self.open("VXI0::8::INSTR")
        with self.assertRaises(pyvisa.errors.VisaIOError) as caught:
            res.read()
        self.assertEqual(caught.exception.error_code, constants.StatusCode.error_timeout)
        res.close()

    def test_exclusive_lock_refuses_a_second_process(self):
        res = self.open("VXI0::8::INSTR")
        res.lock_excl()
        second = [sys.executable, os.path.abspath(__file__), "--second", LIBRARY, "VXI0::8::INSTR"]
        self.assertEqual(subprocess.run(second).returncode, 0)
        self.assertEqual(res.query("ID?"), "DEBUGGER 1.6")  # the holder goes on
        res.unlock()
        self.assertEqual(subprocess.run(second).returncode, 1)  # now its write goes through
        res.close()


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--second":
        sys.exit(second_process(sys.argv[2], sys.argv[3]))
    LIBRARY, TOOL = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], "-v"])
